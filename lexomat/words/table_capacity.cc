#include "lexomat/words/table_capacity.h"

#include <algorithm>
#include <charconv>
#include <climits>

namespace lexomat {

bool readCapacity(std::string_view text, int& capacity, std::string* err) {
  const auto notNumber = [&text, err] {
    *err = "--capacity: '" + std::string(text) + "' is not a number of words (0 for no limit)";
    return false;
  };
  if (text.empty() ||
      !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return notNumber();
  long long value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec == std::errc::result_out_of_range || value > INT_MAX) {
    *err = "--capacity: '" + std::string(text) + "' is more than " + std::to_string(INT_MAX) +
           " words";
    return false;
  }
  if (ec != std::errc() || end != text.data() + text.size()) return notNumber();
  capacity = static_cast<int>(value);
  return true;
}

void applyCapacity(WordTable& table, int capacity) {
  if (capacity >= 1 && capacity <= kDefaultTableCapacity) {
    table.tableCapacity = capacity;
    table.search = TableSearch::bisection;
  } else {
    table.tableCapacity = capacity == 0 ? INT_MAX : capacity;
    table.search = TableSearch::hashed;
  }
}

}  // namespace lexomat
