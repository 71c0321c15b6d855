# The framework's windows: message maps, CWnd, dialogs, buttons, GDI wrappers,
# the application object and OLE start-up. The program's main() is in
# platform_mfc_main, which a program built on the framework links besides
# platform_mfc (it is kept out of platform_mfc so that test programs with
# their own main can link the framework).
include(${PROJECT_SOURCE_DIR}/cmake/Resources.cmake)
set(_mfc_src ${CMAKE_CURRENT_LIST_DIR}/../src)
quarl_part(QUARL_MFC_PARTS platform_mfc_window
  DEPS platform_mfc_core platform_user platform_gdi platform_kernel platform_com platform_shell
  SOURCES ${_mfc_src}/app.cpp ${_mfc_src}/button.cpp ${_mfc_src}/cmd_target.cpp ${_mfc_src}/cstring_load.cpp
          ${_mfc_src}/data_exchange.cpp ${_mfc_src}/dc.cpp ${_mfc_src}/dialog.cpp ${_mfc_src}/gdi_objects.cpp
          ${_mfc_src}/handle_maps.cpp ${_mfc_src}/ole.cpp ${_mfc_src}/wnd.cpp ${_mfc_src}/wnd_proc.cpp)

add_library(platform_mfc_main STATIC ${_mfc_src}/app_main.cpp)
target_link_libraries(platform_mfc_main PUBLIC platform_mfc_window)

set(_mfc_tests ${CMAKE_CURRENT_LIST_DIR}/../tests)
file(GLOB _mfc_window_tests CONFIGURE_DEPENDS ${_mfc_tests}/window/*_test.cpp)
if(_mfc_window_tests)
  quarl_part_tests(platform_mfc_window ${_mfc_window_tests})
  quarl_add_resources(platform_mfc_window_tests ${_mfc_tests}/window/test_dialogs.rc)
  target_include_directories(platform_mfc_window_tests PRIVATE ${_mfc_tests}/window ${_mfc_src})

  # A program on the framework's own entry point, run by the tests as a child.
  add_executable(mfc_entry_probe ${_mfc_tests}/window/entry_probe.cpp)
  target_link_libraries(mfc_entry_probe PRIVATE platform_mfc_main)
  add_dependencies(platform_mfc_window_tests mfc_entry_probe)
  target_compile_definitions(platform_mfc_window_tests PRIVATE MFC_ENTRY_PROBE="$<TARGET_FILE:mfc_entry_probe>")
endif()
