// How many terminal columns a printable character takes.
#pragma once

namespace scrmeter {

// 0 for a character that joins the one before it (a combining mark), 2 for
// a wide one, 1 for every other printable character. Control characters are
// the caller's business.
int cellWidth(char32_t c);

}  // namespace scrmeter
