// The forms a listing line can take (--format), and the visible form of a
// word written to a terminal.
//
//   tsv   FREQUENCY TAB WORD LF: the listing as it always was, byte for
//         byte (a word may hold a tab under the classic rules).
//   csv   RFC 4180: a header row "frequency,word", CR LF line ends, a word
//         quoted where it holds a comma, a double quote, CR or LF.
//   json  JSON Lines: {"word": ..., "frequency": ...} LF, always valid
//         UTF-8; a byte that is not part of valid UTF-8 becomes its code
//         page 437 character.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lexomat {

enum class ListFormat { tsv, csv, json };

// What a listing in this form starts with (csv: its header row).
std::string_view listingStart(ListFormat format);

// Appends one line for a word. With `visible` (standard output is a
// terminal), the control characters inside a word are shown as
// visibleWord shows them, so that no escape sequence of a document reaches
// the terminal; json then writes C1 and bidi controls as \u escapes, which
// mean the same characters.
void appendListingLine(std::string& out, ListFormat format, std::uint64_t frequency,
                       std::string_view word, bool visible);

// The word with its controls shown: C0 controls and DEL in caret form
// (^[ for ESC, ^? for DEL), the C1 controls (U+0080-U+009F) and the bidi
// controls (U+202A-U+202E, U+2066-U+2069) as \u escapes (\u202e), and a
// byte 0x80-0x9F that is not part of valid UTF-8 (a C1 control to an
// eight-bit terminal) as \x9b. Anything else stays as it is.
void appendVisible(std::string& out, std::string_view word);

}  // namespace lexomat
