# The protection settings record and its registry key.
quarl_part(QUARL_SETTINGS_PARTS settings_protection
  DEPS sysutil_registry_key platform_registry
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/../protection_settings.cpp)
quarl_part_tests(settings_protection ${CMAKE_CURRENT_LIST_DIR}/../tests/protection_settings_test.cpp)
