// Writes resources as a C++ source that defines the program's resource table
// (plat/user/resource_table.h): one aligned byte array per resource and the
// table `quarl_embedded_resources` with C linkage.
#pragma once

#include "rc/resource.h"

#include <string>
#include <vector>

namespace rc {

std::string emit_cpp(const std::vector<Resource>& resources, const std::string& source_name);

}  // namespace rc
