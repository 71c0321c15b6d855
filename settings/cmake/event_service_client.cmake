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
