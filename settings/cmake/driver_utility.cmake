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
# The platform's own library, bound as the applet binds it.
if(TARGET KrvUtils)
  add_dependencies(settings_driver_utility_tests KrvUtils)
  target_compile_definitions(settings_driver_utility_tests PRIVATE KRV_UTILS_LIBRARY="$<TARGET_FILE:KrvUtils>")
endif()

# The thread test again under ThreadSanitizer: a build of its own (it cannot be
# combined with the address sanitizer), e.g.
#   cmake -B build-tsan -DQUARL_TSAN_DRIVER_UTILITY=ON && cmake --build build-tsan --target settings_driver_utility_tsan_tests
# The binding and the kernel's lock and loader are compiled instrumented; the
# registry below them is reached only from one thread at a time.
option(QUARL_TSAN_DRIVER_UTILITY "Build the driver-utility thread test under ThreadSanitizer" OFF)
if(QUARL_TSAN_DRIVER_UTILITY AND NOT QUARL_SANITIZE)
  set(_du_kernel ${CMAKE_SOURCE_DIR}/platform/kernel)
  add_executable(settings_driver_utility_tsan_tests
    ${_du_dir}/driver_utility_library.cpp
    ${_du_dir}/driver_utility_reference.cpp
    ${_du_dir}/critical_section_lock.cpp
    ${_du_dir}/library_path_rule.cpp
    ${_du_kernel}/src/critical_section.cpp
    ${_du_kernel}/src/module_loader.cpp
    ${_du_dir}/tests/driver_utility_library_test.cpp)
  target_include_directories(settings_driver_utility_tsan_tests PRIVATE ${_du_dir} ${_du_kernel}/include)
  target_compile_options(settings_driver_utility_tsan_tests PRIVATE -fsanitize=thread)
  target_link_options(settings_driver_utility_tsan_tests PRIVATE -fsanitize=thread)
  target_link_libraries(settings_driver_utility_tsan_tests PRIVATE platform_registry platform_base
                        quarl_test_support GTest::gtest GTest::gtest_main Threads::Threads ${CMAKE_DL_LIBS})
  target_compile_definitions(settings_driver_utility_tsan_tests PRIVATE ${_du_fake_defs})
  add_dependencies(settings_driver_utility_tsan_tests ${_du_fake_targets})
  add_test(NAME settings_driver_utility_tsan
           COMMAND settings_driver_utility_tsan_tests --gtest_filter=DriverUtilityBinding.ThreadsNeverSeeAHalfBuiltBinding)
  set_tests_properties(settings_driver_utility_tsan PROPERTIES LABELS "unit;tsan" TIMEOUT 300)
endif()
