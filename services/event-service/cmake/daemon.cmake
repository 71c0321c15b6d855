# The daemon: its logic as a library (tests link it), and the executable.
add_library(event_service_core STATIC
  ${CMAKE_CURRENT_LIST_DIR}/../daemon/event_service_object.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../daemon/feature_store.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../daemon/class_registration.cpp)
target_include_directories(event_service_core PUBLIC ${CMAKE_CURRENT_LIST_DIR}/../daemon)
target_link_libraries(event_service_core PUBLIC event_service_ps platform_com platform_registry)

add_executable(quarl-event-service ${CMAKE_CURRENT_LIST_DIR}/../daemon/main.cpp)
target_link_libraries(quarl-event-service PRIVATE event_service_core)
