// The look at a piece: the SSE2 scan against the byte-at-a-time one that
// processors without SSE2 (arm64) use, over random pieces and the pieces
// where sixteen-byte blocks are easy to get wrong; and a table of what the
// look must find, whichever scan runs.
#include "lexomat/words/piece_scan.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace lexomat {
namespace {

// Every field a scan fills in, so that a difference names itself.
std::string describe(const PieceScan& s) {
  std::string out = "length " + std::to_string(s.length) + (s.stopped ? " stopped" : "") +
                    (s.maybeEdited ? " edited" : "") + (s.maybeDashOrEllipsis ? " dash" : "") +
                    " kinds " + std::to_string(s.markKinds) + (s.highBytes ? " high" : "");
  const auto bits = [&out](const char* name, const std::uint64_t(&words)[4]) {
    out += std::string(" ") + name + ":";
    for (std::size_t k = 0; k < 256; ++k)
      if ((words[k >> 6] >> (k & 63)) & 1) out += " " + std::to_string(k);
  };
  bits("blanks", s.blanks);
  bits(".", s.marks[0]);
  bits("?", s.marks[1]);
  bits("!", s.marks[2]);
  return out;
}

// Both scans of `avail` bytes (exactly that many in their own buffer, so
// that the sanitizers see a load past them), as scanPiece and scanText
// call them.
void expectSameScans(const std::string& bytes, std::size_t limit, bool findStops) {
  const std::vector<char> buffer(bytes.begin(), bytes.end());
  const char* p = buffer.data();
  PieceScan fast, bytewise;
  if (findStops) {
    scanning::scan<true>(fast, p, limit, buffer.size());
    scanning::scanBytes<true>(bytewise, p, limit, buffer.size());
  } else {
    scanning::scan<false>(fast, p, limit, buffer.size());
    scanning::scanBytes<false>(bytewise, p, limit, buffer.size());
  }
  EXPECT_EQ(describe(fast), describe(bytewise))
      << "limit " << limit << (findStops ? " (to a stop)" : " (text)") << " over "
      << ::testing::PrintToString(bytes);
}

void expectSameOnPiece(const std::string& bytes) {
  expectSameScans(bytes, bytes.size() < kPieceLimit ? bytes.size() : kPieceLimit, true);
}

// Text as scanText takes it: n characters and eighteen bytes past them.
void expectSameOnText(const std::string& text, std::size_t n) { expectSameScans(text, n, false); }

TEST(PieceScan, BothScansAgreeOnRandomPieces) {
#if !defined(__SSE2__)
  GTEST_SKIP() << "no SSE2 here: the byte-at-a-time scan is the only one";
#endif
  // Bytes the look tells apart, the ordinary ones more often.
  const std::string alphabet =
      std::string("aaaaZ    ...--?!\t\xc3\xa9\xff\x80") + std::string("\r\n\0\x1a", 4);
  std::mt19937 rng(27);
  for (int round = 0; round < 20000; ++round) {
    const std::size_t avail = 1 + rng() % 300;
    const bool withStops = rng() % 4 != 0;
    const std::size_t letters = withStops ? alphabet.size() : alphabet.size() - 4;
    std::string bytes(avail, 'a');
    for (auto& c : bytes) c = alphabet[rng() % letters];
    expectSameOnPiece(bytes);
    if (avail > 18) expectSameOnText(bytes, std::min<std::size_t>(avail - 18, kPieceLimit));
    if (HasFailure()) return;
  }
}

TEST(PieceScan, BothScansAgreeWhereBlocksMeet) {
#if !defined(__SSE2__)
  GTEST_SKIP() << "no SSE2 here: the byte-at-a-time scan is the only one";
#endif
  // A mark, a dash, an ellipsis, a blank, a high byte and each stop byte
  // put at every position around the block edges and the piece's end.
  const std::vector<std::string> inserts = {
      ".  ", "?  ", "!  ", "--", "...", " ", "\xc3\xa9", "\r", "\n", std::string(1, '\0'), "\x1a"};
  for (const std::size_t size : {17u, 18u, 19u, 33u, 64u, 65u, 254u, 255u, 256u, 273u, 300u}) {
    for (const auto& insert : inserts) {
      for (std::size_t at = 0; at + insert.size() <= size; ++at) {
        std::string bytes(size, 'w');
        bytes.replace(at, insert.size(), insert);
        expectSameOnPiece(bytes);
        if (size > 18) expectSameOnText(bytes, std::min<std::size_t>(size - 18, kPieceLimit));
        if (HasFailure()) return;
      }
    }
  }
}

// What the look must find, with whichever scan this processor has.
TEST(PieceScan, FindsWhatThePieceHolds) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string expected;
  };
  const std::string x20(20, 'x');
  const Case cases[] = {
      {"a stop ends the piece", "ab cd\nef gh" + x20,
       "length 5 stopped kinds 0 blanks: 2 .: ?: !:"},
      {"a stop first", "\r" + x20, "length 0 stopped kinds 0 blanks: .: ?: !:"},
      {"Ctrl-Z and NUL stop", "a\x1a" + x20 + std::string(1, '\0'),
       "length 1 stopped kinds 0 blanks: .: ?: !:"},
      {"no stop in a short piece", "a b", "length 3 kinds 0 blanks: 1 .: ?: !:"},
      {"no mark without its two blanks", x20 + "x.", "length 22 kinds 0 blanks: .: ?: !:"},
      {"each mark kind", "a.  b?  c!  " + x20,
       "length 32 edited kinds 7 blanks: 2 3 6 7 10 11 .: 1 ?: 5 !: 9"},
      {"a dash and an ellipsis", "a--b...c" + x20,
       "length 28 edited dash kinds 0 blanks: .: ?: !:"},
      {"a high byte before the stop only", "caf\xc3\xa9\n\xff" + x20,
       "length 5 stopped kinds 0 high blanks: .: ?: !:"},
      {"a high byte after the stop is not seen", "cafe\n\xff" + x20,
       "length 4 stopped kinds 0 blanks: .: ?: !:"},
  };
  for (const auto& c : cases) {
    const std::vector<char> buffer(c.bytes.begin(), c.bytes.end());
    EXPECT_EQ(describe(scanPiece(buffer.data(), buffer.size())), c.expected) << c.name;
  }
  // A piece ends at its 255th character where no stop comes first.
  const std::vector<char> line(300, 'y');
  const PieceScan whole = scanPiece(line.data(), line.size());
  EXPECT_EQ(whole.length, kPieceLimit);
  EXPECT_FALSE(whole.stopped);
}

}  // namespace
}  // namespace lexomat
