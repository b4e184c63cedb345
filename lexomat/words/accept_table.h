// The character acceptance table: which characters word extraction keeps at
// the ends of a word, and where. Its values, the built-in data it is made
// from, the chooser's 29 special characters and the tests extraction makes
// of it all live here.
#pragma once

#include <array>
#include <cstdint>
#include <utility>

namespace lexomat {

// Values of acceptTable.
enum Accept : std::uint8_t {
  kStripped = 0,   // removed from the ends of words
  kEitherEnd = 1,  // kept at either end
  kBeginOnly = 2,  // kept only at the beginning
  kEndOnly = 3,    // kept only at the end
};

// One value per character code; codes 127-255 stay kStripped.
using AcceptTable = std::array<std::uint8_t, 256>;

inline constexpr int kSpecialCharCount = 29;
// The punctuation codes the chooser offers, in screen order.
using SpecialChars = std::array<std::uint8_t, kSpecialCharCount>;

// The built-in data: the special characters, then the ranges of word
// characters (digits, capitals, lower-case letters).
inline constexpr SpecialChars kSpecialCharCodes = {33, 34, 38, 39, 40, 41,  42,  43,  44, 45,
                                                   46, 47, 58, 59, 60, 61,  62,  63,  64, 91,
                                                   92, 93, 94, 95, 96, 123, 124, 125, 126};
inline constexpr std::array<std::pair<int, int>, 3> kWordCharRanges = {
    {{48, 57}, {65, 90}, {97, 122}}};

// What a value allows: a word may begin with the character (1 or 2), end
// with it (1 or 3).
inline bool beginsWord(std::uint8_t accept) { return accept == kEitherEnd || accept == kBeginOnly; }
inline bool endsWord(std::uint8_t accept) { return accept == kEitherEnd || accept == kEndOnly; }

inline bool acceptableAtBeginning(const AcceptTable& table, unsigned char byte) {
  return beginsWord(table[byte]);
}
inline bool acceptableAtEnd(const AcceptTable& table, unsigned char byte) {
  return endsWord(table[byte]);
}

// The special characters from the built-in data.
void loadSpecialChars(SpecialChars& specialChars);
// Letters, digits and # $ % become acceptable at either end (the chooser's
// entries stay as they are); then the digits are stripped again when the
// user said they do not belong to words.
void buildAcceptTable(AcceptTable& acceptTable, bool excludeDigits);
// Makes the digits stripped characters.
void stripDigits(AcceptTable& acceptTable);

}  // namespace lexomat
