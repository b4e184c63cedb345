// The size of the word table, as the command lines give it: a number of
// different words, 0 for no limit.
#pragma once

#include <string>
#include <string_view>

#include "lexomat/words/word_table.h"

namespace lexomat {

// Reads the value of --capacity (digits only, at most INT_MAX; 0 for no
// limit) into `capacity`; false with a one-line message in *err.
bool readCapacity(std::string_view text, int& capacity, std::string* err);

// The word table holds `capacity` different words (0: no limit): the
// 2900-word table and smaller ones search by bisection, larger ones by hash.
void applyCapacity(WordTable& table, int capacity);

}  // namespace lexomat
