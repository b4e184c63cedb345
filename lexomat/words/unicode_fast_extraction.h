// The fast form of word extraction by today's rules (--unicode), beside the
// plain one (extraction.h): the same steps over a line, with the same words
// and case states in the same order, handed to a word batch (word_batch.h)
// instead of recorded one at a time. It takes the common line of European
// text: ASCII and the two-byte characters (U+0080-U+07FF: Latin-1, Latin
// Extended, Greek, Cyrillic, ...) whose facts a table made once holds,
// together with the typographic and blank characters that the plain steps
// turn into ASCII first (curly quotes, dashes, NBSP and the other blanks).
// Any other line (a character of three or more bytes beyond those, an
// invalid byte, a character NFC could change, a sentence terminal beyond
// ASCII, NUL) is left to the plain steps by the caller
// (unicode_fast_reading.h). The differential tests and the fuzz target
// hold it to the plain steps.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "lexomat/words/accept_table.h"
#include "lexomat/words/fast_extraction.h"
#include "lexomat/words/word_batch.h"

namespace lexomat {

struct UnicodeFacts;

// What the fast extraction strips and splits by in one reading: the
// acceptance value of every character below U+0800 (ASCII by the table,
// letters and marks kept at either end, digits by the digits answer), and
// the facts of those characters.
struct UnicodeLineRules {
  std::array<std::uint8_t, 0x800> accept{};
  const UnicodeFacts* facts = nullptr;
};

UnicodeLineRules unicodeLineRules(const AcceptTable& acceptTable, bool excludeDigits);

// A line found at the start of some bytes by findUnicodeLine.
struct UnicodeLine {
  std::size_t length = 0;     // its bytes, the line end left out
  std::size_t endLength = 0;  // the line end's bytes (CR, LF, NEL, U+2028, U+2029)
  bool found = false;         // the line end lies within the bytes
  bool nul = false;           // a NUL stands before the line end (nothing else is known)
  bool fast = false;          // the fast extraction takes it: `room.line` holds its text
};

// Where the fast extraction works, kept from line to line so that its room
// is made once.
struct UnicodeRoom {
  struct Taken {  // a token the sentence-mark phase took, in `marked`
    std::size_t begin;
    std::size_t length;
    bool capital;  // a capital letter followed the mark
  };
  std::string line;    // the line as the steps edit it, blanks and typographic forms mapped
  std::string out;     // a kind of mark's rebuilt line
  std::string marked;  // the tokens taken, one after another
  std::vector<Taken> taken;
  std::string word;  // a word whose first letter's lower case changes its bytes
};

// Looks for the line that begins at bytes[0] (`size` bytes readable), as
// the plain reader cuts lines by today's rules; where the fast extraction
// can take it, its text as the plain steps map it (tabs and Unicode blanks
// as blanks, typographic characters in their ASCII form) goes into
// room.line. A line reaching the end of the bytes, or a character that may
// go on past them, is not found. `limit`: a line of this many bytes or
// more is not looked at further (found false, length >= limit).
UnicodeLine findUnicodeLine(const UnicodeLineRules& rules, const char* bytes, std::size_t size,
                            std::size_t limit, UnicodeRoom& room);

// Delivers every word of the line in room.line (found by findUnicodeLine
// with `fast`) into the batch, in the plain steps' order, from the state
// `extraction` (the text begins a line). `flush` counts the batch's words
// whenever it holds kBatchWords; false from it (the table is full) ends the
// line there, and extractUnicodeLine returns false.
bool extractUnicodeLine(FastExtraction& extraction, const UnicodeLineRules& rules,
                        UnicodeRoom& room, WordBatch& batch, const std::function<bool()>& flush);

}  // namespace lexomat
