# The window manager's core: windows, messages, painting, the button and
# tooltip controls, the dialog manager, the message box.
file(GLOB _user_core_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/../src/core/*.cpp)
file(GLOB _user_core_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/../tests/core/*_test.cpp)
quarl_part(QUARL_USER_PARTS platform_user_core
  DEPS platform_base platform_kernel platform_gdi platform_display
  SOURCES ${_user_core_sources})
if(_user_core_tests)
  quarl_part_tests(platform_user_core ${_user_core_tests})
endif()
