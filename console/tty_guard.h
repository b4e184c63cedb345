// The one piece of process-wide state in the console: what a signal handler
// needs to hand the terminal back (its descriptor, the saved mode and the
// bytes to write, all prepared in advance) and the self-pipe through which
// the handlers wake the key read. Signal handlers can reach nothing else, so
// this cannot live in the backend object.
#pragma once

#include <termios.h>

#include <string>

namespace console {

// Takes over the terminal: remembers fd and the two modes, opens the
// self-pipe and installs the handlers for interrupt, termination, hang-up,
// crashes, suspension, continuation and window size changes. Returns false
// with *err set when that is impossible (or already done).
bool guardTerminal(int fd, const termios& saved, const termios& raw, std::string* err);

// The bytes written when the terminal is handed back; kept ready so that a
// signal handler can write them as they stand.
void setLeaveBytes(const std::string& bytes);

// Writes the leave bytes and puts back the saved mode, once; async-signal
// safe. Returns at once when the terminal is not in raw mode.
void leaveRawMode();
// Puts raw mode back (after the program was continued).
void enterRawMode();

// The end of the self-pipe that the key read waits on.
int wakeFd();

// What the handlers have asked for since the last call (which clears them).
struct GuardEvents {
  bool resized = false;
  bool continued = false;
};
GuardEvents takeGuardEvents();

// Hands the terminal back if still needed and removes the handlers.
void releaseTerminal();

}  // namespace console
