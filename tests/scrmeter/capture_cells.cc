// For the end-to-end test: reads `tmux capture-pane -p -e` output on
// standard input and prints the 25 rows the ruler takes from it, one line of
// characters and one of attribute bytes (two hex digits a cell) per row, so
// that a shell script can compare cells rather than escape sequences.
#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>

#include "console/screen.h"
#include "headless.h"
#include "scrmeter/capture_parser.h"

int main() {
  std::string text(std::istreambuf_iterator<char>(std::cin), {});
  console::Console con;
  console::useHeadless(con);
  console::adoptScreen(con, scrmeter::parseCapture(text));
  for (int r = 0; r < console::kRows; ++r) {
    std::printf("%02d %s\n", r, console::rowText(con, r).c_str());
    std::printf("%02d ", r);
    for (int c = 0; c < console::kCols; ++c) std::printf("%02X", con.screen.cells[r][c].attr);
    std::printf("\n");
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}
