// The calling thread's apartment, for the platform's own checks.
#pragma once

namespace plat::com {

// True between a thread's successful CoInitializeEx and its last CoUninitialize.
bool apartment_initialized();

}  // namespace plat::com
