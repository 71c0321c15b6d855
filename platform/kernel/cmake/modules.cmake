# Module loading, critical sections, interlocked operations, code-page
# conversion, locale queries and the runtime's string and path helpers.
set(_modules_src ${CMAKE_CURRENT_LIST_DIR}/../src)
set(_modules_tests ${CMAKE_CURRENT_LIST_DIR}/../tests)
quarl_part(QUARL_KERNEL_PARTS platform_kernel_modules
  DEPS platform_base ${CMAKE_DL_LIBS} Threads::Threads
  SOURCES
    ${_modules_src}/module_loader.cpp
    ${_modules_src}/critical_section.cpp
    ${_modules_src}/interlocked.cpp
    ${_modules_src}/locale_table.cpp
    ${_modules_src}/locale_info.cpp
    ${_modules_src}/utf8_codec.cpp
    ${_modules_src}/windows_1252.cpp
    ${_modules_src}/code_page_codec.cpp
    ${_modules_src}/code_page_conversion.cpp
    ${_modules_src}/string_copy.cpp
    ${_modules_src}/split_path.cpp)

# A module for the loader tests: two exports and nothing else.
add_library(kernel_test_module MODULE ${_modules_tests}/modules/test_module.cpp)
set_target_properties(kernel_test_module PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/test-modules)

quarl_part_tests(platform_kernel_modules
  ${_modules_tests}/module_loader_test.cpp
  ${_modules_tests}/critical_section_test.cpp
  ${_modules_tests}/interlocked_test.cpp
  ${_modules_tests}/locale_test.cpp
  ${_modules_tests}/code_page_conversion_test.cpp
  ${_modules_tests}/string_copy_test.cpp
  ${_modules_tests}/split_path_test.cpp)
add_dependencies(platform_kernel_modules_tests kernel_test_module)
target_compile_definitions(platform_kernel_modules_tests PRIVATE
  KERNEL_TEST_MODULE="$<TARGET_FILE:kernel_test_module>")
