// The word count a C programmer writes, as the yardstick for lexomat --list
// on one thread: runs of letters and digits read from standard input,
// lower-cased, counted in the hash table of plain_counter.h, listed in byte order as
// "count<TAB>word" lines. No case states, no sentence marks, no pieces:
// what any counter pays for reading, hashing and listing.
// Built by bench/lexomat_list.sh; not part of the toolkit.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "plain_counter.h"

using plain_counter::count;
using plain_counter::Counter;

int main() {
  Counter c;
  std::vector<char> block(1 << 16);
  std::string word;
  for (;;) {
    const ssize_t n = read(0, block.data(), block.size());
    if (n < 0) {
      std::perror("read");
      return 1;
    }
    if (n == 0) break;
    for (ssize_t i = 0; i < n; ++i) {
      const unsigned ch = static_cast<unsigned char>(block[i]);
      if (ch - 'a' < 26u || ch - '0' < 10u) {
        word.push_back(static_cast<char>(ch));
      } else if (ch - 'A' < 26u) {
        word.push_back(static_cast<char>(ch | 0x20));
      } else if (!word.empty()) {
        count(c, word);
        word.clear();
      }
    }
  }
  if (!word.empty()) count(c, word);

  return plain_counter::writeListing(c);
}
