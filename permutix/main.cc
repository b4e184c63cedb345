// permutix: a binary-safe streaming search-and-replace filter.
//
//   permutix SEARCH_STR REPLACE_STR < input > output
#include <string_view>
#include <vector>

#include "permutix/program.h"

int main(int argc, char** argv) {
  std::vector<std::string_view> words(argv + 1, argv + argc);
  return permutix::runPermutix(words, permutix::ProgramStreams{});
}
