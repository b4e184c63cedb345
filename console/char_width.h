// How many terminal columns a character takes. One table for the whole
// toolkit: the renderer that draws cells and the reader that takes a
// terminal's text back into cells (scrmeter) must agree, or every character
// after a wide one lands in the wrong column.
#pragma once

namespace console {

// 0 for a control character or one that joins the character before it (a
// combining mark, a joiner, a variation selector), 2 for a wide one, 1 for
// every other character.
int displayWidth(char32_t ch);

}  // namespace console
