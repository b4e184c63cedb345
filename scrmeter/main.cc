// scrmeter: an on-screen ruler over the text already on the terminal.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "console/backend.h"
#include "console/terminal.h"
#include "scrmeter/command_line.h"
#include "scrmeter/existing_screen.h"
#include "scrmeter/meter.h"
#include "scrmeter/output_file.h"
#include "scrmeter/screen_access.h"

namespace {

constexpr const char* kUsage =
    "Usage: scrmeter [--full] [FILE]\n"
    "       scrmeter --help | --version\n"
    "\n"
    "An on-screen ruler over the text already on the terminal. The key line on\n"
    "the bottom row shows the cursor's row and column and, with Count on, the\n"
    "number of cells travelled since Count was switched on.\n"
    "\n"
    "  arrows, Home, End   move the cursor; PgUp, PgDn and 5 jump to the top\n"
    "                      left, the bottom right and the centre\n"
    "  + and -             skip a typed number of cells forward or back\n"
    "  C                   switch Count on (from 0 here) and off\n"
    "  0 and 1             count rows, columns and cells from 0 or from 1\n"
    "  W                   record the count      *  keep the screen's text\n"
    "  Esc or E            end\n"
    "\n"
    "The ruler covers the terminal's last 25 rows and first 80 columns. With\n"
    "--full it covers the whole terminal, as large as it is, and takes a new\n"
    "size of it at the next key.\n"
    "\n"
    "At the end the recorded counts (comma-separated, on a line of their own\n"
    "when the screen's text follows) and the screen's text are written to\n"
    "FILE, or to standard output without one (also when FILE cannot be written\n"
    "at the end, so that nothing is lost). A FILE that cannot be made is reported\n"
    "before the ruler starts; a FILE whose name begins with \"-\" is given as\n"
    "./-name; arguments after FILE are ignored (named on standard error at the\n"
    "end). When standard input is not a terminal, each skip takes its amount\n"
    "from the next line of it.\n"
    "\n"
    "The text already shown is read back inside tmux (with its colours), GNU\n"
    "screen (text only; the colours shown stay) and kitty (with its colours,\n"
    "when remote control is allowed; when it is refused the cells stay\n"
    "unknown), and on a Linux virtual console. Elsewhere the cells stay\n"
    "unknown: nothing is redrawn, and a copy of the screen holds blank rows.\n";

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
void noteIgnoredArguments(const scrmeter::CommandLine& cl) {
  const std::string note = scrmeter::ignoredArgumentsNote(cl);
  if (!note.empty()) complain(note);
}

}  // namespace

int main(int argc, char** argv) {
  const scrmeter::CommandLine cl = scrmeter::parseCommandLine(argc, argv);
  if (cl.action == scrmeter::CommandLine::Action::usageError) {
    complain(cl.error);
    return 2;
  }
  if (cl.action == scrmeter::CommandLine::Action::help) {
    std::fputs(kUsage, stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  if (cl.action == scrmeter::CommandLine::Action::version) {
    std::printf("scrmeter (textkit) %s\n%s\n", TEXTKIT_VERSION, TEXTKIT_LICENCE);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  // An output that cannot be made is said before the user starts to work.
  if (cl.outName != nullptr) {
    std::string problem;
    if (!scrmeter::checkOutputFile(cl.outName, &problem)) {
      complain(problem);
      return 1;
    }
  }

  // The ruler's screen: 80x25, or with --full the terminal as large as it is
  // (a terminal smaller than 80x25 is refused when it is opened).
  scrmeter::Geometry geometry;
  if (cl.full) {
    int rows = 0, cols = 0;
    if (terminalSize(rows, cols) && rows >= geometry.rows && cols >= geometry.cols)
      geometry = scrmeter::Geometry{rows, cols};
  }

  // Taken before the terminal is opened, so that nothing of ours is on it.
  scrmeter::ExistingScreen existing = scrmeter::readExistingScreen(geometry.rows, geometry.cols);

  console::TerminalOptions options;
  options.placement = cl.full ? console::Placement::wholeTerminal : console::Placement::bottomRows;
  options.failWhenSmall = true;
  std::string error;
  std::unique_ptr<console::Backend> backend = console::openTerminal(options, &error);
  if (!backend) {
    complain(error);
    return 1;
  }

  auto meter = std::make_unique<scrmeter::Meter>();
  scrmeter::display::takeOver(meter->con, std::move(backend), existing.screen);
  meter->state.geometry = geometry;
  meter->followsTerminal = cl.full;
  meter->amounts.typed = ::isatty(STDIN_FILENO) == 1;
  if (!meter->amounts.typed) meter->amounts.fd = STDIN_FILENO;

  scrmeter::MeterRun run;
  try {
    run = scrmeter::runMeter(*meter);
  } catch (const std::exception& e) {
    scrmeter::display::handBack(meter->con);
    complain(e.what());
    noteIgnoredArguments(cl);
    return 1;
  }
  // The cells have been read; the text is written on the restored terminal,
  // from its bottom row on when that is where standard output goes.
  scrmeter::display::handBack(meter->con);

  int status = 0;
  if (run.ending == scrmeter::Ending::terminalGone) {
    complain("the terminal is gone");
    status = 1;
  }
  if (meter->amounts.readError != 0) {
    complain(std::string("cannot read the skip amounts from standard input: ") +
             std::strerror(meter->amounts.readError));
    status = 1;
  }
  scrmeter::OutputPlan plan;
  plan.fileName = cl.outName;
  plan.standardOutputIsTerminal = ::isatty(STDOUT_FILENO) == 1;
  std::vector<std::string> failures;
  if (!scrmeter::deliverOutput(meter->state, run.screenText, plan, &failures)) status = 1;
  for (const std::string& failure : failures) complain(failure);
  noteIgnoredArguments(cl);
  return status;
}
