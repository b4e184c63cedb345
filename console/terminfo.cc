// Kept apart: the terminfo headers define many short macros.
#include "console/terminfo.h"

#include <curses.h>
#include <term.h>

#include <cstdlib>

namespace console {

TerminalTraits lookUpTerminal(int fd) {
  TerminalTraits t;
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0') return t;
  int err = 0;
  // Given an error pointer, setupterm returns on failure instead of ending the program; the
  // defaults then stand.
  if (setupterm(term, fd, &err) != OK) return t;
  // A missing number comes back negative and so counts as no colour.
  t.colour = tigetnum(const_cast<char*>("colors")) >= 8;
  char* cup = tigetstr(const_cast<char*>("cup"));
  t.canPlaceCursor = cup != nullptr && cup != reinterpret_cast<char*>(-1);
  del_curterm(cur_term);
  return t;
}

}  // namespace console
