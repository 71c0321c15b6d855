// A client's claim on the driver-utility binding: while one exists, the
// binding is not torn down by reference counting.
#pragma once

class DriverUtilityReference {
 public:
  DriverUtilityReference();
  ~DriverUtilityReference();
  DriverUtilityReference(const DriverUtilityReference&) = delete;
  DriverUtilityReference& operator=(const DriverUtilityReference&) = delete;
};
