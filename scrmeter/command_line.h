// The ruler's command line, read as GNU programs read theirs (getopt_long):
// a FILE and the options --help, --version and --full, which may be
// abbreviated (--fu) and may stand anywhere; "--" ends the options. An
// argument that begins with "-" and is none of them is a usage error, so
// that a mistyped option never becomes a file name; a file of such a name is
// given as ./-name (or after "--"). Arguments after the FILE are ignored, as
// callers that pass more than one may rely on; they are named in a note once
// the ruler has ended.
#pragma once

#include <string>
#include <vector>

namespace scrmeter {

struct CommandLine {
  enum class Action { run, help, version, usageError };
  Action action = Action::run;
  bool full = false;                 // --full: the ruler over the whole terminal
  const char* outName = nullptr;     // FILE, or null for standard output
  std::vector<const char*> ignored;  // the arguments after FILE, in order
  std::string error;                 // the usage error, for one line on stderr
};

CommandLine parseCommandLine(int argc, char** argv);

// The text of --help.
const char* usageText();

// The note that names the ignored arguments, one line without its line end;
// empty when there are none. Written to standard error after the ruler has
// ended, so that it adds nothing to the screen being measured.
std::string ignoredArgumentsNote(const CommandLine& commandLine);

}  // namespace scrmeter
