# The system version snapshot and its predicates.
quarl_part(QUARL_SYSUTIL_PARTS sysutil_version
  DEPS platform_kernel
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/../os_version.cpp)
quarl_part_tests(sysutil_version ${CMAKE_CURRENT_LIST_DIR}/../tests/os_version_test.cpp)
