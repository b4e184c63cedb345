// lexomat: the interactive word-frequency analyser on the terminal, or with
// --list the same analysis for scripts, with no terminal at all.
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "console/screen.h"
#include "console/terminal.h"
#include "lexomat/listing/list_options.h"
#include "lexomat/listing/list_run.h"
#include "lexomat/listing/usage.h"
#include "lexomat/screens/analyser.h"
#include "lexomat/screens/command_line.h"
#include "lexomat/screens/driver.h"

int main(int argc, char** argv) try {
  if (argc > 1) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (lexomat::wantsList(args))
      return lexomat::runListCommand(args, lexomat::ListStreams{}, TEXTKIT_VERSION);
    const std::string arg = argv[1];
    if (arg == "--help" && argc == 2) {
      std::fputs(lexomat::kUsage, stdout);
      return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (arg == "--version" && argc == 2) {
      std::printf("lexomat (textkit) %s\n%s\n", TEXTKIT_VERSION, TEXTKIT_LICENCE);
      return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (arg == "--help" || arg == "--version") {
      std::fprintf(stderr, "lexomat: unrecognised argument '%s' (try 'lexomat --help')\n", argv[2]);
      return 2;
    }
  }
  const std::vector<std::string> args(argv + 1, argv + argc);
  lexomat::InteractiveOptions options;
  if (std::string problem; !lexomat::parseInteractiveOptions(args, options, &problem)) {
    std::fprintf(stderr, "lexomat: %s (try 'lexomat --help')\n", problem.c_str());
    return 2;
  }

  std::string error;
  console::TerminalOptions terminal;
  terminal.placement = console::Placement::topLeft;
  std::unique_ptr<console::Backend> backend = console::openTerminal(terminal, &error);
  if (!backend) {
    std::fprintf(stderr, "lexomat: %s\n", error.c_str());
    return 1;
  }
  console::Console con;
  console::attachBackend(con, std::move(backend));
  lexomat::Analyser a;
  a.con = &con;
  lexomat::applyInteractiveOptions(a, options);

  int status = 0;
  std::string failure;
  try {
    lexomat::runAnalyser(a);
  } catch (const console::Closed&) {
    failure = "the terminal is gone";
  } catch (const std::exception& e) {
    failure = e.what();
  } catch (...) {
    failure = "unexpected failure";
  }
  console::closeTerminal(con);
  if (!failure.empty()) {
    std::fprintf(stderr, "lexomat: %s\n", failure.c_str());
    status = 1;
  }
  return status;
} catch (const std::bad_alloc&) {
  // Before or after the terminal is in use (its own failures are caught
  // above): said without putting a message together.
  std::fputs("lexomat: out of memory\n", stderr);
  return 1;
}
