/*
 * Construction adds a client reference; destruction releases it, and the last release tears down
 * the binding.
 */
#include "driver_utility_reference.h"

#include "driver_utility_library.h"

DriverUtilityReference::DriverUtilityReference() { DriverUtilityLibrary::AddReference(); }

DriverUtilityReference::~DriverUtilityReference() { DriverUtilityLibrary::ReleaseReference(); }
