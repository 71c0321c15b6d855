# The client of the event service and the settings payload it sends.
set(_es_dir ${CMAKE_CURRENT_LIST_DIR}/..)
quarl_part(QUARL_SETTINGS_PARTS settings_event_service
  DEPS platform_com event_service_ps platform_mfc_core
  SOURCES ${_es_dir}/event_service_client.cpp)

quarl_part_tests(settings_event_service
  ${_es_dir}/tests/event_service/event_service_client_test.cpp
  ${_es_dir}/tests/event_service/settings_payload_test.cpp
  ${_es_dir}/tests/event_service/event_service_daemon_test.cpp
  DEPS platform_registry)
target_include_directories(settings_event_service_tests PRIVATE
  ${CMAKE_SOURCE_DIR}/services/event-service/tests/support)
target_compile_definitions(settings_event_service_tests PRIVATE
  QUARL_EVENT_SERVICE_BIN="$<TARGET_FILE:quarl-event-service>")
add_dependencies(settings_event_service_tests quarl-event-service)

# The out-of-memory paths, with a SysAllocString that fails on request.
add_executable(settings_event_service_oom_tests ${_es_dir}/tests/event_service/out_of_memory_test.cpp)
target_link_libraries(settings_event_service_oom_tests PRIVATE settings_event_service
                      quarl_test_support GTest::gtest GTest::gtest_main Threads::Threads)
gtest_discover_tests(settings_event_service_oom_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120 LABELS unit)
