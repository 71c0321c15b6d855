// The applet's channel to the platform's event service: creates the service
// object, registers the applet as a client, asks whether storage protection is
// available and hands it the settings.
#pragma once

#include "eventservice.h"
#include "windef.h"

class EventServiceClient {
 public:
  EventServiceClient() = default;
  virtual ~EventServiceClient();
  EventServiceClient(const EventServiceClient&) = delete;
  EventServiceClient& operator=(const EventServiceClient&) = delete;

  // S_FALSE without any call when already connected; otherwise the failure of
  // the creation, else the result of the registration (a refused registration
  // leaves the client not connected).
  HRESULT Connect();
  // 1 when the service reports the feature as available, else 0.
  int QueryAvailable();
  // The result of the service call, or E_FAIL when no call was made.
  HRESULT ApplySettings(LONG enable, LONG balloon, LONG sense);
  void Disconnect();

  // A heap VARIANT holding a one-dimensional byte array (lower bound 0) with a
  // copy of `length` bytes; null when any part cannot be built. The caller
  // clears it with VariantClear and then deletes it.
  static VARIANT* MakeByteArrayVariant(const BYTE* bytes, ULONG length);

 private:
  HRESULT CallStorageFeature(LONG command, const BYTE* bytes, ULONG length, LONG& result, bool& called);

  IEventService* service = nullptr;  // one counted reference while connected
};
