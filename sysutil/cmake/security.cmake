# Token membership and privilege checks, and named objects with an open
# security descriptor.
quarl_part(QUARL_SYSUTIL_PARTS sysutil_security
  DEPS sysutil_version platform_security
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/../token_membership.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../privileges.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../secured_object_factory.cpp)
quarl_part_tests(sysutil_security
  ${CMAKE_CURRENT_LIST_DIR}/../tests/token_membership_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/privileges_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/secured_object_factory_test.cpp)
