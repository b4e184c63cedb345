// The word count a C++ programmer writes for text of today, as the
// yardstick for lexomat --list --unicode on one thread: UTF-8 decoded by
// hand (a byte that starts no valid sequence ends a word), runs of
// characters iswalnum takes in a UTF-8 locale, each lower-cased by
// towlower and encoded again, counted in the hash table of plain_counter.h
// (as bench/lexomat_list_plain.cc counts) and listed in byte order as
// "count<TAB>word" lines. No case states, sentence marks, normalisation or
// word breaks. Built by bench/lexomat_list.sh; not part of the toolkit.
#include <unistd.h>

#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwctype>
#include <string>
#include <string_view>
#include <vector>

#include "plain_counter.h"

namespace {

using plain_counter::count;
using plain_counter::Counter;

void encode(std::string& out, char32_t ch) {
  if (ch < 0x80) {
    out.push_back(static_cast<char>(ch));
  } else if (ch < 0x800) {
    out.push_back(static_cast<char>(0xC0 | ch >> 6));
    out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
  } else if (ch < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | ch >> 12));
    out.push_back(static_cast<char>(0x80 | (ch >> 6 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | ch >> 18));
    out.push_back(static_cast<char>(0x80 | (ch >> 12 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (ch >> 6 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
  }
}

// The character at p (before end): its value and length, or length 1 and
// a value of -1 for a byte that starts no valid sequence. A sequence the
// block's end cuts counts as invalid (`want` says how many bytes it
// needs, so the caller can keep them for the next block).
char32_t decode(const unsigned char* p, const unsigned char* end, std::size_t& length,
                std::size_t& want) {
  const unsigned b = p[0];
  want = b < 0x80                 ? 1
         : b >= 0xC2 && b <= 0xDF ? 2
         : b >= 0xE0 && b <= 0xEF ? 3
         : b >= 0xF0 && b <= 0xF4 ? 4
                                  : 1;
  length = 1;
  if (want == 1) return b < 0x80 ? b : static_cast<char32_t>(-1);
  if (static_cast<std::size_t>(end - p) < want) return static_cast<char32_t>(-1);
  char32_t ch = b & (0x7F >> want);
  for (std::size_t i = 1; i < want; ++i) {
    if ((p[i] & 0xC0) != 0x80) return static_cast<char32_t>(-1);
    ch = ch << 6 | (p[i] & 0x3F);
  }
  static constexpr char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (ch < least[want] || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF))
    return static_cast<char32_t>(-1);
  length = want;
  return ch;
}

}  // namespace

int main() {
  if (std::setlocale(LC_ALL, "C.UTF-8") == nullptr) {
    std::fputs("no C.UTF-8 locale\n", stderr);
    return 1;
  }
  Counter c;
  std::vector<unsigned char> block(1 << 16);
  std::size_t kept = 0;  // the start of a character the last block cut
  std::string word;
  for (;;) {
    const ssize_t n = read(0, block.data() + kept, block.size() - kept);
    if (n < 0) {
      std::perror("read");
      return 1;
    }
    const bool last = n == 0;
    const unsigned char* p = block.data();
    const unsigned char* end = p + kept + static_cast<std::size_t>(n);
    kept = 0;
    while (p < end) {
      const unsigned b = *p;
      if (b < 0x80) {  // ASCII without a call
        if (b - 'a' < 26u || b - '0' < 10u) {
          word.push_back(static_cast<char>(b));
        } else if (b - 'A' < 26u) {
          word.push_back(static_cast<char>(b | 0x20));
        } else if (!word.empty()) {
          count(c, word);
          word.clear();
        }
        ++p;
        continue;
      }
      std::size_t length;
      std::size_t want;
      const char32_t ch = decode(p, end, length, want);
      if (length == 1 && !last && static_cast<std::size_t>(end - p) < want) {
        kept = static_cast<std::size_t>(end - p);  // read on for the rest of it
        std::memmove(block.data(), p, kept);
        break;
      }
      p += length;
      if (ch != static_cast<char32_t>(-1) && std::iswalnum(static_cast<wint_t>(ch))) {
        encode(word, static_cast<char32_t>(std::towlower(static_cast<wint_t>(ch))));
      } else if (!word.empty()) {
        count(c, word);
        word.clear();
      }
    }
    if (last) break;
  }
  if (!word.empty()) count(c, word);

  return plain_counter::writeListing(c);
}
