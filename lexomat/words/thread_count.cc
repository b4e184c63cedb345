#include "lexomat/words/thread_count.h"

#include <charconv>

#include "lexomat/words/threaded_reading.h"

namespace lexomat {

bool readThreads(std::string_view text, int& threads, std::string* err) {
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value < 1 ||
      value > 1024) {
    *err = "--threads: '" + std::string(text) + "' is not a number of threads from 1 to 1024";
    return false;
  }
  threads = value;
  return true;
}

int threadsToRead(int asked) { return asked > 0 ? asked : availableCores(); }

}  // namespace lexomat
