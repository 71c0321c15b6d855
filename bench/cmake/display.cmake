if(TARGET display_bench)
  find_package(X11 REQUIRED)
  target_link_libraries(display_bench PRIVATE platform_display X11::X11)
endif()
