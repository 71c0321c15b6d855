/*
 * Passes the arguments after the program name, converted to UTF-16, and the standard streams to
 * regtool::run; its result becomes the exit code.
 */
#include <iostream>
#include <string>
#include <vector>

#include "plat/utf16.h"
#include "reg_tool.h"

int main(int argc, char** argv) {
  std::vector<std::u16string> args;
  for (int i = 1; i < argc; ++i) args.push_back(plat::to_utf16(argv[i]));
  return regtool::run(args, std::cin, std::cout, std::cerr);
}
