find_package(SQLite3 REQUIRED)
target_link_libraries(event_service_apply_bench PRIVATE settings_event_service platform_registry SQLite::SQLite3)
target_include_directories(event_service_apply_bench PRIVATE ${CMAKE_SOURCE_DIR}/services/event-service/tests/support)
target_compile_definitions(event_service_apply_bench PRIVATE
  QUARL_EVENT_SERVICE_BIN="$<TARGET_FILE:quarl-event-service>")
add_dependencies(event_service_apply_bench quarl-event-service)
