// A backend with no display: keys come from a script, and the screen, the
// cursor and the beeps are there to examine. The console's operations run on
// it unchanged, so a whole program can be driven by a test. Test support
// (textkit_test_headless): no program links it.
#pragma once

#include <deque>
#include <initializer_list>
#include <string>
#include <string_view>

#include "console/backend.h"
#include "console/screen.h"

namespace console {

class HeadlessBackend : public Backend {
 public:
  // Each item arrives as the result of one read. An empty item is a pause:
  // a read with a time limit (the wait after a lone ESC) times out on it.
  // When the script is used up, the next read without a time limit throws
  // Closed, as a terminal that went away does.
  std::deque<std::string> input;
  bool colour = true;
  // The size the display says it has (a test changes it to resize).
  int rows = kRows;
  int cols = kCols;
  int beeps = 0;
  int presents = 0;

  void present(const Console& con) override;
  void adopt(const Screen& screen) override;
  std::size_t readInput(unsigned char* buf, std::size_t size, int timeoutMs) override;
  void beep() override;
  bool hasColour() const override;
  bool displaySize(int& rows, int& cols) const override;
};

// Attaches a fresh headless backend to con and returns it.
HeadlessBackend& useHeadless(Console& con);
// Appends keys to the script, each key's bytes as one read (the Esc key
// followed by a pause, as a person types it).
void scriptKeys(HeadlessBackend& hb, std::initializer_list<std::uint16_t> codes);
// Appends typed text, one character per read ('\r' or '\n' is Enter).
void scriptText(HeadlessBackend& hb, std::string_view text);

// The row's characters as UTF-8, each followed by its cell's marks, all its
// cells (trailing blanks kept).
std::string rowText(const Console& con, int row);
// The same for columns col .. col+len-1.
std::string cellsText(const Console& con, int row, int col, int len);

}  // namespace console
