# quarl_library(<target> [DEPS <targets>...] [SYSTEM_DEPS <libs>...])
#
# One library per folder: every .cpp under src/ (or the folder itself for the
# system's folders) is compiled into <target>; include/ is public. Extra targets a
# folder needs (test modules, executables) live in <folder>/cmake/*.cmake, which are
# included after the library so that several people can add to one folder without
# touching its CMakeLists.txt.
function(quarl_library target)
  cmake_parse_arguments(ARG "" "" "DEPS;SYSTEM_DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    add_library(${target} STATIC ${sources})
    set(scope PUBLIC)
  else()
    add_library(${target} INTERFACE)
    set(scope INTERFACE)
  endif()
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/include)
    target_include_directories(${target} ${scope} ${CMAKE_CURRENT_SOURCE_DIR}/include)
  else()
    target_include_directories(${target} ${scope} ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  target_link_libraries(${target} ${scope} ${ARG_DEPS} ${ARG_SYSTEM_DEPS})
endfunction()

# quarl_tests(<target> [DEPS <targets>...])
#
# Every tests/*_test.cpp of the folder goes into one GoogleTest executable,
# <target>_tests; each test becomes a CTest test. Tests labelled "e2e" are left
# out of the sanitizer build by scripts/test.
function(quarl_tests target)
  cmake_parse_arguments(ARG "" "" "DEPS;LABELS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*_test.cpp)
  if(NOT tests)
    return()
  endif()
  add_executable(${target}_tests ${tests})
  target_link_libraries(${target}_tests PRIVATE ${target} ${ARG_DEPS}
                        quarl_test_support GTest::gtest GTest::gtest_main Threads::Threads)
  set(labels unit)
  if(ARG_LABELS)
    set(labels ${ARG_LABELS})
  endif()
  gtest_discover_tests(${target}_tests DISCOVERY_TIMEOUT 60
                       PROPERTIES TIMEOUT 120 LABELS "${labels}")
endfunction()

# Folder-local extras: <folder>/cmake/*.cmake.
macro(quarl_include_extras)
  file(GLOB _quarl_extras CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/cmake/*.cmake)
  foreach(_extra IN LISTS _quarl_extras)
    include(${_extra})
  endforeach()
endmacro()
