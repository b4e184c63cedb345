#include "scrmeter/command_line.h"

#include <getopt.h>

#include <cstring>
#include <string_view>

namespace scrmeter {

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

enum OptionCode { kFull = 256, kHelp, kVersion };

constexpr option kOptions[] = {
    {"full", no_argument, nullptr, kFull},
    {"help", no_argument, nullptr, kHelp},
    {"version", no_argument, nullptr, kVersion},
    {nullptr, 0, nullptr, 0},
};

// The message for an argument getopt_long did not take as an option.
std::string refusal(std::string_view arg) {
  const std::size_t equals = arg.find('=');
  if (arg.substr(0, 2) == "--" && equals != std::string_view::npos)
    return "option '" + std::string(arg.substr(0, equals)) + "' takes no value (see --help)";
  return "unknown option '" + std::string(arg) + "' (a file of that name is given as ./" +
         std::string(arg) + "; see --help)";
}

}  // namespace

const char* usageText() { return kUsage; }

CommandLine parseCommandLine(int argc, char** argv) {
  CommandLine cl;
  auto take = [&cl](const char* operand) {
    if (cl.outName != nullptr)
      cl.ignored.push_back(operand);
    else
      cl.outName = operand;
  };
  // "-" first: every argument that is no option comes back in its place (as
  // 1), so that FILE is the first of them wherever the options stand; ":"
  // and opterr 0: the messages are ours, on one line.
  opterr = 0;
  optind = 0;  // getopt_long starts afresh on this argv
  for (;;) {
    const int at = optind == 0 ? 1 : optind;
    const int code = getopt_long(argc, argv, "-:", kOptions, nullptr);
    if (code == -1) break;
    switch (code) {
      case 1:
        // A lone "-" is no FILE here (it would be a file named "-").
        if (std::strcmp(optarg, "-") == 0) {
          cl.action = CommandLine::Action::usageError;
          cl.error = refusal(optarg);
          return cl;
        }
        take(optarg);
        break;
      case kFull: cl.full = true; break;
      case kHelp: cl.action = CommandLine::Action::help; return cl;
      case kVersion: cl.action = CommandLine::Action::version; return cl;
      default:
        cl.action = CommandLine::Action::usageError;
        cl.error = refusal(at < argc ? argv[at] : "");
        return cl;
    }
  }
  // After "--": FILE and what follows it, whatever they look like.
  for (int i = optind; i < argc; ++i) take(argv[i]);
  return cl;
}

std::string ignoredArgumentsNote(const CommandLine& commandLine) {
  if (commandLine.ignored.empty()) return {};
  std::string note = commandLine.ignored.size() == 1 ? "ignored the argument after FILE:"
                                                     : "ignored the arguments after FILE:";
  for (const char* arg : commandLine.ignored) note += std::string(" '") + arg + "'";
  return note;
}

}  // namespace scrmeter
