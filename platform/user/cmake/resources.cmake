# Resources of the program: finding them, strings, icons and dialogs from the
# table that the resource compiler embeds (tools/rc, quarl_add_resources).
include(${PROJECT_SOURCE_DIR}/cmake/Resources.cmake)
file(GLOB _user_resources_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/../src/resources/*.cpp)
file(GLOB _user_resources_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/../tests/resources/*_test.cpp)
quarl_part(QUARL_USER_PARTS platform_user_resources
  DEPS platform_base platform_kernel platform_user_core
  SOURCES ${_user_resources_sources})
if(_user_resources_tests)
  quarl_part_tests(platform_user_resources ${_user_resources_tests})
  quarl_add_resources(platform_user_resources_tests ${CMAKE_CURRENT_LIST_DIR}/../tests/resources/test_resources.rc)
endif()
