// permutix: a binary-safe streaming search-and-replace filter.
//
//   permutix SEARCH_STR REPLACE_STR < input > output
//   permutix --pairs S1 R1 S2 R2 ... < input > output
//   permutix [--pairs] [--dry-run] --in-place FILE... -- SEARCH_STR REPLACE_STR ...
#include <unistd.h>

#include <string_view>
#include <vector>

#include "permutix/program.h"

int main(int argc, char** argv) {
  std::vector<std::string_view> words(argv + 1, argv + argc);
  permutix::ProgramStreams streams;
  streams.inputIsTerminal = ::isatty(streams.inputFd) == 1;
  streams.errorIsTerminal = ::isatty(streams.errorFd) == 1;
  return permutix::runPermutix(words, streams);
}
