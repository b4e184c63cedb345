#include "scrmeter/program.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "base/version.h"
#include "console/backend.h"
#include "console/terminal.h"
#include "scrmeter/command_line.h"
#include "scrmeter/existing_screen.h"
#include "scrmeter/meter.h"
#include "scrmeter/output_file.h"
#include "scrmeter/screen_access.h"

namespace scrmeter {

namespace {

// The size of the controlling terminal, as it is now.
bool terminalSize(int& rows, int& cols) {
  int fd = ::open("/dev/tty", O_RDONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  struct winsize ws = {};
  bool known = ::ioctl(fd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0;
  ::close(fd);
  rows = ws.ws_row;
  cols = ws.ws_col;
  return known;
}

void complain(const std::string& message) {
  std::fprintf(stderr, "scrmeter: %s\n", message.c_str());
}

// The arguments after FILE are named only once the ruler has ended: a line
// written before would stand on the screen that is being measured.
void noteIgnoredArguments(const CommandLine& cl) {
  const std::string note = ignoredArgumentsNote(cl);
  if (!note.empty()) complain(note);
}

}  // namespace

int runScrmeter(int argc, char** argv) {
  const CommandLine cl = parseCommandLine(argc, argv);
  if (cl.action == CommandLine::Action::usageError) {
    complain(cl.error);
    return 2;
  }
  if (cl.action == CommandLine::Action::help) {
    std::fputs(usageText(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  if (cl.action == CommandLine::Action::version) {
    std::fputs(base::versionText("scrmeter").c_str(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  // An output that cannot be made is said before the user starts to work.
  if (cl.outName != nullptr) {
    std::string problem;
    if (!checkOutputFile(cl.outName, &problem)) {
      complain(problem);
      return 1;
    }
  }

  // The ruler's screen: 80x25, or with --full the terminal as large as it is
  // (a terminal smaller than 80x25 is refused when it is opened).
  Geometry geometry;
  if (cl.full) {
    int rows = 0, cols = 0;
    if (terminalSize(rows, cols) && rows >= geometry.rows && cols >= geometry.cols)
      geometry = Geometry{rows, cols};
  }

  // Taken before the terminal is opened, so that nothing of ours is on it.
  ExistingScreen existing = readExistingScreen(geometry.rows, geometry.cols);

  console::TerminalOptions options;
  options.placement = cl.full ? console::Placement::wholeTerminal : console::Placement::bottomRows;
  options.failWhenSmall = true;
  std::string error;
  std::unique_ptr<console::Backend> backend = console::openTerminal(options, &error);
  if (!backend) {
    complain(error);
    return 1;
  }

  auto meter = std::make_unique<Meter>();
  display::takeOver(meter->con, std::move(backend), existing.screen);
  meter->state.geometry = geometry;
  meter->followsTerminal = cl.full;
  meter->amounts.typed = ::isatty(STDIN_FILENO) == 1;
  if (!meter->amounts.typed) meter->amounts.fd = STDIN_FILENO;

  MeterRun run;
  try {
    run = runMeter(*meter);
  } catch (const std::exception& e) {
    display::handBack(meter->con);
    complain(e.what());
    noteIgnoredArguments(cl);
    return 1;
  }
  // The cells have been read; the text is written on the restored terminal,
  // from its bottom row on when that is where standard output goes.
  display::handBack(meter->con);

  int status = 0;
  if (run.ending == Ending::terminalGone) {
    complain("the terminal is gone");
    status = 1;
  }
  if (meter->amounts.readError != 0) {
    complain(std::string("cannot read the skip amounts from standard input: ") +
             std::strerror(meter->amounts.readError));
    status = 1;
  }
  OutputPlan plan;
  plan.fileName = cl.outName;
  plan.standardOutputIsTerminal = ::isatty(STDOUT_FILENO) == 1;
  std::vector<std::string> failures;
  if (!deliverOutput(meter->state, run.screenText, plan, &failures)) status = 1;
  for (const std::string& failure : failures) complain(failure);
  noteIgnoredArguments(cl);
  return status;
}

}  // namespace scrmeter
