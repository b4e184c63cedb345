// The ruler's command line: at most one FILE and the options --help,
// --version and --full. An argument that begins with "-" and is none of
// them is a usage error, so that a mistyped option never becomes a file
// name; a file of such a name is given as ./-name (or after "--").
#pragma once

#include <string>

namespace scrmeter {

struct CommandLine {
  enum class Action { run, help, version, usageError };
  Action action = Action::run;
  bool full = false;              // --full: the ruler over the whole terminal
  const char* outName = nullptr;  // FILE, or null for standard output
  std::string error;              // the usage error, for one line on stderr
};

CommandLine parseCommandLine(int argc, char** argv);

}  // namespace scrmeter
