// A machine of the fuzzer's own: a fresh machine root for the whole run, so that
// nothing a fuzzer writes reaches a real machine or another run.
#pragma once

#include <filesystem>

namespace fuzz {

// Created on first use, removed when the process exits normally.
const std::filesystem::path& machine();

}  // namespace fuzz
