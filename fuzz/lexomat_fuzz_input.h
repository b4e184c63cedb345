// The input of lexomat's fuzz targets of the fast road and the threaded
// reading: eleven header bytes, then the document. Header: [0] flags (1:
// digits excluded, 2: a small table, 16: today's rules), [1] the small table's capacity, [2]
// and [1] the target's own choices, [3..10] the chooser's choice for each
// of the 29 special characters, two bits each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "lexomat/words/accept_table.h"
#include "lexomat/words/word_path.h"

namespace lexomat_fuzz {

struct Input {
  std::string_view document;
  lexomat::AcceptTable acceptTable{};
  int capacity = lexomat::kDefaultTableCapacity;
  bool excludeDigits = false;
  bool unicode = false;  // --unicode
};

inline constexpr std::size_t kHeader = 11;

inline std::optional<Input> readInput(const std::uint8_t* data, std::size_t size) {
  if (size < kHeader) return std::nullopt;
  Input in;
  in.document = std::string_view(reinterpret_cast<const char*>(data) + kHeader, size - kHeader);
  lexomat::SpecialChars specialChars;
  lexomat::loadSpecialChars(specialChars);
  for (std::size_t i = 0; i < specialChars.size(); ++i)
    in.acceptTable[specialChars[i]] = data[3 + i / 4] >> (2 * (i % 4)) & 3;
  in.excludeDigits = (data[0] & 1) != 0;
  in.unicode = (data[0] & 16) != 0;
  lexomat::buildAcceptTable(in.acceptTable, in.excludeDigits);
  if (data[0] & 2) in.capacity = 1 + data[1] % 32;
  return in;
}

}  // namespace lexomat_fuzz
