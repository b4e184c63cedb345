#include "scrmeter/command_line.h"

#include <cstring>

namespace scrmeter {

CommandLine parseCommandLine(int argc, char** argv) {
  CommandLine cl;
  auto usage = [&](std::string message) {
    cl.action = CommandLine::Action::usageError;
    cl.error = std::move(message);
    return cl;
  };
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (!optionsEnded && arg[0] == '-') {
      if (std::strcmp(arg, "--help") == 0) {
        cl.action = CommandLine::Action::help;
        return cl;
      }
      if (std::strcmp(arg, "--version") == 0) {
        cl.action = CommandLine::Action::version;
        return cl;
      }
      if (std::strcmp(arg, "--full") == 0) {
        cl.full = true;
        continue;
      }
      if (std::strcmp(arg, "--") == 0) {
        optionsEnded = true;
        continue;
      }
      return usage(std::string("unknown option '") + arg + "' (a file of that name is given as ./" +
                   arg + "; see --help)");
    }
    if (cl.outName != nullptr)
      cl.ignored.push_back(arg);
    else
      cl.outName = arg;
  }
  return cl;
}

std::string ignoredArgumentsNote(const CommandLine& cl) {
  if (cl.ignored.empty()) return {};
  std::string note = cl.ignored.size() == 1 ? "ignored the argument after FILE:"
                                            : "ignored the arguments after FILE:";
  for (const char* arg : cl.ignored) note += std::string(" '") + arg + "'";
  return note;
}

}  // namespace scrmeter
