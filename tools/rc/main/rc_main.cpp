// quarl-rc: compiles a resource script into a C++ source that embeds the
// resources in the program that links it.
//
//   quarl-rc -o <out.cpp> [-I <dir>]... [--depfile <out.d>] <script.rc>
#include "rc/compiler.h"
#include "rc/emit_cpp.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Reads in binary so the bytes, CR LF pairs included, reach the lexer unchanged. Returns nullopt
// only when the file cannot be opened.
std::optional<std::string> read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string escape_make(const std::string& path) {
  std::string out;
  for (char c : path) {
    if (c == ' ' || c == '#') out.push_back('\\');
    if (c == '$') out.push_back('$');
    out.push_back(c);
  }
  return out;
}

int usage() {
  std::cerr << "usage: quarl-rc -o <out.cpp> [-I <dir>]... [--depfile <out.d>] <script.rc>\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string output;
  std::string depfile;
  std::string input;
  std::vector<fs::path> include_dirs;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // An option that needs a value but is the last argument fails this test and falls through to
    // usage().
    if ((arg == "-o" || arg == "-I" || arg == "--depfile") && i + 1 < argc) {
      const std::string value = argv[++i];
      if (arg == "-o") output = value;
      else if (arg == "-I") include_dirs.emplace_back(value);
      else depfile = value;
    } else if (!arg.empty() && arg[0] != '-' && input.empty()) {
      // Only one script is accepted. A second one, or any other argument starting with '-',
      // returns usage (exit code 2).
      input = arg;
    } else {
      return usage();
    }
  }
  if (output.empty() || input.empty()) return usage();

  const auto script = read_file(input);
  if (!script) {
    std::cerr << input << ": cannot read\n";
    return 1;
  }
  // An absolute name is tried as given. A relative name is tried beside the including file first,
  // then in each -I directory in order. The first regular file that reads is returned under its
  // normalized absolute path.
  auto loader = [&](const std::string& name, const std::string& including) -> std::optional<rc::LoadedFile> {
    std::vector<fs::path> candidates;
    if (fs::path(name).is_absolute()) {
      candidates.emplace_back(name);
    } else {
      candidates.push_back(fs::path(including).parent_path() / name);
      for (const fs::path& dir : include_dirs) candidates.push_back(dir / name);
    }
    for (const fs::path& p : candidates) {
      if (!fs::is_regular_file(p)) continue;
      if (auto contents = read_file(p)) return rc::LoadedFile{fs::absolute(p).lexically_normal().string(), *contents};
    }
    return std::nullopt;
  };

  try {
    const rc::Compilation result = rc::compile(*script, input, loader);
    // The output is opened only after compile succeeds, so a script error leaves any existing
    // output file untouched.
    std::ofstream out(output, std::ios::binary | std::ios::trunc);
    out << rc::emit_cpp(result.resources, fs::path(input).filename().string());
    if (!out.flush()) {
      std::cerr << output << ": cannot write\n";
      return 1;
    }
    if (!depfile.empty()) {
      std::ofstream dep(depfile, std::ios::trunc);
      dep << escape_make(output) << ":";
      // Each dependency goes on its own continuation line, giving "out.cpp: \" then "  a.rc" on
      // the next line.
      for (const std::string& d : result.dependencies) dep << " \\\n  " << escape_make(d);
      dep << "\n";
    }
  } catch (const rc::CompileError& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
  return 0;
}
