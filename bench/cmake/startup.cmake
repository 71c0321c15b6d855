# Start-up benchmark (bench/startup.sh): the bare Xlib window that is its floor
# and the probe that times a program from exec to a painted window.
find_package(X11 REQUIRED)
add_executable(startup_bare_window ${CMAKE_CURRENT_LIST_DIR}/../startup/bare_window.cpp)
target_link_libraries(startup_bare_window PRIVATE X11::X11)
add_executable(startup_probe ${CMAKE_CURRENT_LIST_DIR}/../startup/startup_probe.cpp)
target_link_libraries(startup_probe PRIVATE X11::X11)
