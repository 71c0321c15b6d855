quarl_part(QUARL_SYSUTIL_PARTS sysutil_registry_key
  DEPS platform_registry
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/../registry_key.cpp ${CMAKE_CURRENT_LIST_DIR}/../local_machine_key.cpp)
quarl_part_tests(sysutil_registry_key ${CMAKE_CURRENT_LIST_DIR}/../tests/registry_key_test.cpp)
