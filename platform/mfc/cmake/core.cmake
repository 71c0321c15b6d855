quarl_part(QUARL_MFC_PARTS platform_mfc_core
  DEPS platform_base
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/../src/exceptions.cpp)
quarl_part_tests(platform_mfc_core ${CMAKE_CURRENT_LIST_DIR}/../tests/exceptions_test.cpp)
