// Turning permutix's command words into its search and replacement strings.
//
// The shell has already split the command line into words and removed its
// own quoting; permutix then applies its own quoting and escapes on top, so
// that blanks and any byte value can be part of either string.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace permutix {

// How decoding the command words ended.
enum class DecodeStatus {
  decoded,         // 1, 2 or 3 strings, their number in DecodedStrings::count
  tooManyStrings,  // a fourth string began
  missingQuote,    // a quoted section is never closed
};

struct DecodedStrings {
  // Strings 1-3. Each ends at its first NUL byte (a "\0" escape), so none of
  // them ever holds a NUL.
  std::array<std::string, 3> strings;
  int count = 0;
};

// Decodes the command words. Each boundary between two words separates
// strings, except inside a quoted section, where it stands for one blank.
// Returns `decoded` with the number of strings found in decoded.count (1, 2
// or 3; no words at all give one empty string), tooManyStrings as soon as a
// fourth string begins, or missingQuote when the last quoted section is still
// open at the end.
//
// Every decoded byte comes from at least one character of the words or from
// one word boundary, so the decoded strings together never hold more bytes
// than the words joined by single separators.
DecodeStatus decodeStrings(std::span<const std::string_view> words, DecodedStrings& decoded);

// Decodes the words as decodeStrings does, into as many strings as they
// hold (never tooManyStrings), for the forms that take several pairs.
DecodeStatus decodeStringList(std::span<const std::string_view> words,
                              std::vector<std::string>& strings);

// The byte a backslash and this letter stand for; none when the letter is
// no escape letter.
std::optional<char> escapeLetterByte(char letter);

}  // namespace permutix
