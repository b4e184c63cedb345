#include "lexomat/program.h"

#include <cstdio>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "base/version.h"
#include "console/screen.h"
#include "console/terminal.h"
#include "lexomat/listing/list_options.h"
#include "lexomat/listing/list_run.h"
#include "lexomat/screens/analyser.h"
#include "lexomat/screens/command_line.h"
#include "lexomat/screens/driver.h"

namespace lexomat {

namespace {

// The usage text or the version on standard output.
int show(const std::string& text) {
  std::fputs(text.c_str(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}

// The analyser on the terminal, handed back however the run ends.
int runOnTerminal(const InteractiveOptions& options) {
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
  Analyser analyser;
  analyser.con = &con;
  applyInteractiveOptions(analyser, options);

  std::string failure;
  try {
    runAnalyser(analyser);
  } catch (const console::Closed&) {
    failure = "the terminal is gone";
  } catch (const std::bad_alloc&) {
    // The results could not be made (the table put in order, its capitals
    // put back): nothing to show of them.
    failure = "out of memory";
  } catch (const std::exception& e) {
    failure = e.what();
  } catch (...) {
    failure = "unexpected failure";
  }
  console::closeTerminal(con);
  if (failure.empty()) return 0;
  std::fprintf(stderr, "lexomat: %s\n", failure.c_str());
  return 1;
}

}  // namespace

int runLexomat(int argc, char** argv) try {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (wantsList(args)) return runListCommand(args, ListStreams{});
  InteractiveOptions options;
  if (std::string problem; !parseInteractiveOptions(args, options, &problem, listOptionNames())) {
    std::fprintf(stderr, "lexomat: %s (try 'lexomat --help')\n", problem.c_str());
    return 2;
  }
  if (options.help) return show(usageText());
  if (options.version) return show(base::versionText("lexomat"));
  return runOnTerminal(options);
} catch (const std::bad_alloc&) {
  // Before or after the terminal is in use (its own failures are caught
  // there): said without putting a message together.
  std::fputs("lexomat: out of memory\n", stderr);
  return 1;
}

}  // namespace lexomat
