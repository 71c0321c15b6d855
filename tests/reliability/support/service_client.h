// A client of the event service, as a test process drives it: one connection,
// applies that carry numbers the test can trace back to them.
#pragma once

#include <cstdint>

#include "eventservice.h"

namespace reliability {

// A connected IEventService proxy; released (and COM left) when it ends.
class ServiceClient {
 public:
  ServiceClient();
  ~ServiceClient();
  ServiceClient(const ServiceClient&) = delete;
  ServiceClient& operator=(const ServiceClient&) = delete;

  HRESULT connected() const { return connected_; }
  // An apply whose Enable, Balloon and Sense are `value`, value + 1, value + 2,
  // so that a torn write cannot pass for a whole one.
  HRESULT apply(std::int32_t value);

 private:
  HRESULT connected_ = E_FAIL;
  IEventService* service_ = nullptr;
};

struct Settings {
  std::uint32_t enable = 0, balloon = 0, sense = 0;
};

// Makes the feature available on the current machine (a registry write).
void enable_feature();
// The three stored settings, when all are there.
bool read_settings(Settings& out);

}  // namespace reliability
