# The binding of the driver-utility library: the process-wide instance, client
# references, the function-query record and the lock class.
set(_du_dir ${CMAKE_CURRENT_LIST_DIR}/..)
quarl_part(QUARL_SETTINGS_PARTS settings_driver_utility
  DEPS platform_kernel_modules platform_registry
  SOURCES
    ${_du_dir}/driver_utility_library.cpp
    ${_du_dir}/driver_utility_reference.cpp
    ${_du_dir}/critical_section_lock.cpp
    ${_du_dir}/library_path_rule.cpp)

# Stand-in libraries for the tests: a complete one, and one without each of
# the exports that binding needs last.
set(_du_fakes full NONE without_remove_ref FAKE_WITHOUT_REMOVE_REF without_call_driver FAKE_WITHOUT_CALL_DRIVER)
set(_du_fake_defs "")
while(_du_fakes)
  list(POP_FRONT _du_fakes _du_variant _du_define)
  set(_du_target fake_driver_utility_${_du_variant})
  add_library(${_du_target} MODULE ${_du_dir}/tests/driver_utility/fake_driver_utility.cpp)
  set_target_properties(${_du_target} PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/test-modules)
  if(NOT _du_define STREQUAL "NONE")
    target_compile_definitions(${_du_target} PRIVATE ${_du_define})
  endif()
  string(TOUPPER ${_du_variant} _du_upper)
  list(APPEND _du_fake_defs FAKE_DRIVER_UTILITY_${_du_upper}="$<TARGET_FILE:${_du_target}>")
  list(APPEND _du_fake_targets ${_du_target})
endwhile()

quarl_part_tests(settings_driver_utility
  ${_du_dir}/tests/driver_utility_library_test.cpp
  ${_du_dir}/tests/driver_utility_rules_test.cpp)
add_dependencies(settings_driver_utility_tests ${_du_fake_targets})
target_compile_definitions(settings_driver_utility_tests PRIVATE ${_du_fake_defs})
