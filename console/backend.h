// What a display must do for the console: one small interface, two
// backends (the real terminal, console/terminal.h, and the headless one of
// the tests). The console's operations talk to a display only through it.
#pragma once

#include <cstddef>
#include <stdexcept>

namespace console {

struct Console;
struct Screen;

// Thrown by the key and line reads when the keyboard is gone for good (end of
// input, the terminal hung up, EIO). Programs catch it at their top level and
// end cleanly.
struct Closed : std::runtime_error {
  Closed() : std::runtime_error("the terminal is gone") {}
};

class Backend {
 public:
  virtual ~Backend() = default;
  // Make the display show con.screen, the cursor and its shape.
  virtual void present(const Console& con) = 0;
  // The display already shows these cells (scrmeter's start): nothing of
  // them is redrawn until the program changes them.
  virtual void adopt(const Screen& screen) = 0;
  // Wait for key bytes. timeoutMs < 0 waits without limit, without using
  // the processor. Returns how many bytes were stored in buf (0 only when the
  // wait timed out). Throws Closed when input has ended.
  virtual std::size_t readInput(unsigned char* buf, std::size_t size, int timeoutMs) = 0;
  virtual void beep() = 0;
  // false on a terminal without colours: the attributes are then shown as a
  // monochrome adapter shows them.
  virtual bool hasColour() const = 0;
  // The display's size as it is now, for a program whose screen follows it;
  // false when the display does not say.
  virtual bool displaySize(int& rows, int& cols) const {
    (void)rows;
    (void)cols;
    return false;
  }
  // Hands the display back as it was found (a terminal's mode, colours and
  // cursor). Called after the last frame; safe to call more than once. A
  // display with nothing to hand back keeps this default.
  virtual void close() {}
};

}  // namespace console
