// The character acceptance table that word extraction strips by, and the
// built-in data it is made from.
#pragma once

#include <array>
#include <cstdint>
#include <utility>

#include "lexomat/analyser.h"

namespace lexomat {

// The punctuation characters the chooser offers, in screen order.
inline constexpr std::array<std::uint8_t, 29> kSpecialCharCodes = {
    33, 34, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 58,  59,  60,
    61, 62, 63, 64, 91, 92, 93, 94, 95, 96, 123, 124, 125, 126};

// The ranges of word characters: digits, capitals, lower-case letters.
inline constexpr std::array<std::pair<int, int>, 3> kWordCharRanges = {
    {{48, 57}, {65, 90}, {97, 122}}};

// Fills specialChars from the built-in data.
void loadSpecialChars(Analyser& a);
// Letters, digits and # $ % become acceptable at either end (the chooser's
// entries stay as they are); then the digits are stripped again when the
// user said they do not belong to words.
void buildAcceptTable(Analyser& a);
// Makes the digits stripped characters.
void stripDigits(Analyser& a);

}  // namespace lexomat
