// A small program on the terminal backend for the end-to-end test: it draws
// colours, blinking text and box glyphs, then shows the code of every key
// until "q". With --bottom the screen is the terminal's last 25 rows; with
// --pid-file F it writes its process id to F once the screen is drawn; with
// --fail-small a terminal below 80x25 is refused; with --dots N it first
// writes N dots from row 11, column 48 and shows how long they took; with
// --crash it dies of a memory fault once the screen is drawn.
#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "console/screen.h"
#include "console/terminal.h"
#include "console/text_output.h"

namespace {

// A real fault: a write to a page that may only be read.
void crashNow() {
  void* page = mmap(nullptr, 4096, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (page != MAP_FAILED) *static_cast<volatile int*>(page) = 1;
  std::abort();
}

}  // namespace

int main(int argc, char** argv) {
  using namespace console;
  TerminalOptions options;
  std::string pidFile;
  long dots = 0;
  bool crash = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--bottom") options.placement = Placement::bottomRows;
    if (arg == "--fail-small") options.failWhenSmall = true;
    if (arg == "--pid-file" && i + 1 < argc) pidFile = argv[++i];
    if (arg == "--dots" && i + 1 < argc) dots = std::atol(argv[++i]);
    if (arg == "--crash") crash = true;
  }
  std::string error;
  std::unique_ptr<Backend> backend = openTerminal(options, &error);
  if (!backend) {
    std::fprintf(stderr, "terminal_demo: %s\n", error.c_str());
    return 1;
  }
  Console con;
  attachBackend(con, std::move(backend));
  int status = 0;
  try {
    setColours(con, 1, 3);
    clearScreen(con);
    writeText(con, "BLUE ON CYAN");
    endLine(con);
    setColours(con, 20, 7);  // blinking red on white
    writeText(con, "BLINKING RED");
    setColours(con, 14, 6);
    endLine(con);
    writeText(con, "\xC9\xCD\xCD\xCD\xBB");
    endLine(con);
    writeText(con, "\xBA\x10\x11\x18\xBA");
    endLine(con);
    writeText(con, "\xC8\xCD\xCD\xCD\xBC");
    setColours(con, 0, 7);
    setCursor(con, 6, 0);
    writeText(con, "REVERSE");
    if (dots > 0) {
      setCursor(con, 11, 48);
      auto start = std::chrono::steady_clock::now();
      for (long i = 0; i < dots; ++i) writeText(con, ".");
      present(con);
      double ms =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
              .count();
      char text[64];
      std::snprintf(text, sizeof text, "DOTS %ld in %.1f ms", dots, ms);
      setColours(con, 7, 0);
      setCursor(con, 24, 0);
      writeText(con, text);
    }
    setColours(con, 7, 0);
    setCursor(con, 8, 0);
    writeText(con, "READY");
    present(con);
    if (!pidFile.empty()) {
      FILE* f = std::fopen(pidFile.c_str(), "w");
      if (f == nullptr || std::fprintf(f, "%d\n", static_cast<int>(getpid())) < 0 ||
          std::fclose(f) != 0) {
        closeTerminal(con);
        std::fprintf(stderr, "terminal_demo: cannot write %s\n", pidFile.c_str());
        return 1;
      }
    }
    if (crash) crashNow();
    int count = 0;
    for (;;) {
      std::uint16_t k = readKey(con);
      char text[32];
      std::snprintf(text, sizeof text, "KEY %d %04X", ++count, k);
      setCursor(con, 10, 0);
      writeText(con, text);
      if (k == 0x1071) break;  // q
    }
  } catch (const Closed&) {
    status = 2;
  }
  closeTerminal(con);
  return status;
}
