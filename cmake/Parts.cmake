# quarl_part(<folder-var> <target> [DEPS ...] [SOURCES ...])
#
# A part of a shared folder (kernel, settings, sysutil): a static library of the
# given sources, with the folder as include directory, appended to the folder's
# list of parts. Tests of the part: quarl_part_tests(<target> <test files...>).
macro(quarl_part list_var target)
  cmake_parse_arguments(PART "" "" "DEPS;SOURCES" ${ARGN})
  add_library(${target} STATIC ${PART_SOURCES})
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/include)
    target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
  else()
    target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  target_link_libraries(${target} PUBLIC ${PART_DEPS})
  list(APPEND ${list_var} ${target})
endmacro()

function(quarl_part_tests target)
  cmake_parse_arguments(ARG "" "" "DEPS;LABELS" ${ARGN})
  add_executable(${target}_tests ${ARG_UNPARSED_ARGUMENTS})
  target_link_libraries(${target}_tests PRIVATE ${target} ${ARG_DEPS}
                        quarl_test_support GTest::gtest GTest::gtest_main Threads::Threads)
  set(labels unit)
  if(ARG_LABELS)
    set(labels ${ARG_LABELS})
  endif()
  gtest_discover_tests(${target}_tests DISCOVERY_TIMEOUT 60
                       PROPERTIES TIMEOUT 120 LABELS "${labels}")
endfunction()
