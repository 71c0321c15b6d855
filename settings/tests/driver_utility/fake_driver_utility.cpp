// A stand-in for the driver-utility library that writes every call it gets to
// the file named by QUARL_FAKE_DRIVER_LOG, one line each: "load", "unload",
// "addref", "removeref", "query <nine bytes in hex>", "call <a> <b>".
// Built in variants that leave out "RemoveRef" or "KuCallDriver".
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::atomic<int> references{0};

void log_line(const std::string& line) {
  const char* path = std::getenv("QUARL_FAKE_DRIVER_LOG");
  if (path == nullptr) return;
  if (std::FILE* file = std::fopen(path, "a")) {
    std::fputs((line + "\n").c_str(), file);
    std::fclose(file);
  }
}

__attribute__((constructor)) void on_load() { log_line("load"); }
__attribute__((destructor)) void on_unload() { log_line("unload"); }

}  // namespace

// Answers with the function number of a kind-1 query, so that callers can see
// the result is passed on unchanged.
extern "C" int KuIsSupportedFunction(const unsigned char* query) {
  std::string line = "query";
  char hex[4];
  for (int i = 0; i < 9; ++i) {
    std::snprintf(hex, sizeof hex, " %02x", query[i]);
    line += hex;
  }
  log_line(line);
  int kind = query[0] | (query[1] << 8);
  return kind == 1 ? (query[4] | (query[5] << 8)) : 0;
}

#ifndef FAKE_WITHOUT_CALL_DRIVER
extern "C" int KuCallDriver(int first, int second) {
  // snprintf rather than std::to_string: the latter's unique symbols would pin
  // this library in memory, and the tests watch it being unloaded.
  char line[48];
  std::snprintf(line, sizeof line, "call %d %d", first, second);
  log_line(line);
  return first - second;
}
#endif

extern "C" int AddRef() {
  log_line("addref");
  return ++references;
}

#ifndef FAKE_WITHOUT_REMOVE_REF
extern "C" int RemoveRef() {
  log_line("removeref");
  return --references;
}
#endif
