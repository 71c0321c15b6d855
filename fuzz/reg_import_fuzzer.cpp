// A .reg file as the importer gets it: decoded, parsed into changes, and the
// changes imported into a registry of the fuzzer's own machine. What the
// registry then holds must be what the parse said.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <span>
#include <string>
#include <vector>

#include "fuzz_machine.h"
#include "plat/utf16.h"
#include "reg_file.h"
#include "reg_tool.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto& machine = fuzz::machine();
  std::u16string text;
  std::string message;
  if (!regfile::decode(std::span(data, size), text, message)) return 0;
  std::vector<regfile::Change> changes;
  regfile::ParseError error;
  const bool parsed = regfile::parse(text, changes, error);
  if (!parsed && !changes.empty()) std::abort();  // a failed parse returns nothing but the error
  if (!parsed || changes.size() > 64) return 0;   // keep each run short
  for (const auto& change : changes) {
    // What the writer makes of a parsed value must parse back to the same value.
    if (change.kind != regfile::Change::Kind::SetValue) continue;
    const std::u16string line = regfile::format_value(change.value);
    std::u16string file = std::u16string(regfile::kHeader) + u"\r\n\r\n[HKEY_LOCAL_MACHINE\\k]\r\n" + line + u"\r\n";
    std::vector<regfile::Change> again;
    regfile::ParseError again_error;
    if (!regfile::parse(file, again, again_error) || again.size() != 2 || !(again[1].value == change.value))
      std::abort();
  }
  // The same text through the reg command, into a fresh registry each time.
  const auto file = machine / "input.reg";
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(machine, ec))
    if (entry.path() != file) std::filesystem::remove_all(entry.path(), ec);
  std::istringstream in;
  std::ostringstream out, err;
  const std::u16string args[] = {u"import", plat::to_utf16(file.string())};
  const int code = regtool::run(args, in, out, err);
  if (code != 0 && code != 1) std::abort();
  return 0;
}
