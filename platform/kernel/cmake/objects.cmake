# Handles, named objects (mutexes, events, file mappings), access tokens and
# the access check, and the system version.
set(_objects_dir ${CMAKE_CURRENT_LIST_DIR}/..)
quarl_part(QUARL_KERNEL_PARTS platform_kernel_objects
  DEPS platform_base
  SOURCES
    ${_objects_dir}/src/handle_table.cpp
    ${_objects_dir}/src/sid.cpp
    ${_objects_dir}/src/acl_rules.cpp
    ${_objects_dir}/src/security_descriptor_bytes.cpp
    ${_objects_dir}/src/token.cpp
    ${_objects_dir}/src/object_name.cpp
    ${_objects_dir}/src/named_object.cpp
    ${_objects_dir}/src/mutex.cpp
    ${_objects_dir}/src/event.cpp
    ${_objects_dir}/src/file_mapping.cpp
    ${_objects_dir}/src/wait.cpp
    ${_objects_dir}/src/version_rules.cpp
    ${_objects_dir}/src/version.cpp)
quarl_part_tests(platform_kernel_objects
  ${_objects_dir}/tests/security_rules_test.cpp
  ${_objects_dir}/tests/named_object_test.cpp
  ${_objects_dir}/tests/version_test.cpp)
