// The progress line of a long --list or --merge: on standard error, only
// when it is a terminal and the run has lasted about a second; redrawn at
// most ten times a second and erased at the end, so nothing of it is left
// among the messages. --no-progress turns it off.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace lexomat {

struct ProgressLine {
  int fd = 2;
  bool enabled = false;     // standard error is a terminal, and it is wanted
  std::uint64_t total = 0;  // bytes to read, 0 when not known (a pipe)
  double started = 0;       // seconds, by `now`
  double lastDrawn = -1;
  std::size_t drawnWidth = 0;   // 0: nothing on show
  std::function<double()> now;  // a clock in seconds (a test's own)
};

// A progress line for the descriptor: enabled when `wanted` and fd is a
// terminal; its clock starts now.
ProgressLine startProgress(int fd, bool wanted, std::uint64_t total);

// The text of the line for `done` bytes after `seconds`.
std::string progressText(std::uint64_t done, std::uint64_t total, double seconds);

// Tells the line how far the run has come; it is drawn when due.
void showProgress(ProgressLine& line, std::uint64_t done);

// Erases the line if it was drawn.
void endProgress(ProgressLine& line);

}  // namespace lexomat
