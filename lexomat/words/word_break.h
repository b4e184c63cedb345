// The words of scripts written without spaces between them (Han, Hiragana,
// Katakana, Thai, Lao, Khmer, Myanmar): under today's rules (--unicode) a
// token holding a letter of one of them is cut where ICU's word break
// iterator, with its dictionaries for those scripts, finds word boundaries.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace lexomat {

// True when the UTF-8 text holds a letter whose Script_Extensions name one
// of those scripts (so a prolonged sound mark or an iteration mark counts
// with the letters around it). Only bytes of three-byte and longer
// sequences are decoded: most tokens are told by one pass over their bytes.
inline bool holdsUnspacedLetter(std::string_view text);

// -------- inline, on every token --------
bool holdsUnspacedLetterFrom(std::string_view text, std::size_t at);
inline bool holdsUnspacedLetter(std::string_view text) {
  // Those letters lie beyond U+0DFF, in sequences led by 0xE0 or more: a
  // token without such a byte (Latin, Greek, Cyrillic) is told here.
  for (std::size_t at = 0; at < text.size(); ++at)
    if (static_cast<unsigned char>(text[at]) >= 0xE0) return holdsUnspacedLetterFrom(text, at);
  return false;
}

// The word boundaries of the text, as byte offsets from 0 to its size in
// increasing order (both ends included). Throws std::bad_alloc when ICU
// runs out of memory, so that no word is ever cut other than the rules say.
void wordBoundaries(std::string_view text, std::vector<std::size_t>& bounds);

}  // namespace lexomat
