# The framework's foundation: run-time classes, exceptions and the string
# class (its LoadString lives with the window part, which reaches the string
# table).
quarl_part(QUARL_MFC_PARTS platform_mfc_core
  DEPS platform_base
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/../src/exceptions.cpp
          ${CMAKE_CURRENT_LIST_DIR}/../src/object.cpp
          ${CMAKE_CURRENT_LIST_DIR}/../src/cstring.cpp
          ${CMAKE_CURRENT_LIST_DIR}/../src/string_format.cpp)
quarl_part_tests(platform_mfc_core
  ${CMAKE_CURRENT_LIST_DIR}/../tests/exceptions_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/runtime_class_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/string_test.cpp)
