# The load test: many client processes against one daemon (label "load").
find_package(SQLite3 REQUIRED)
add_executable(event_service_load_tests ${CMAKE_CURRENT_LIST_DIR}/../load/apply_load_test.cpp)
target_link_libraries(event_service_load_tests PRIVATE event_service_core platform_registry SQLite::SQLite3
                      quarl_test_support GTest::gtest GTest::gtest_main Threads::Threads)
target_include_directories(event_service_load_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../tests/support)
target_compile_definitions(event_service_load_tests PRIVATE
  QUARL_EVENT_SERVICE_BIN="$<TARGET_FILE:quarl-event-service>")
add_dependencies(event_service_load_tests quarl-event-service)
gtest_discover_tests(event_service_load_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300 LABELS load)
