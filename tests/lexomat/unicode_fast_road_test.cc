// lexomat's fast road by today's rules (unicode_fast_reading.h) against the
// plain steps: the same table (words, frequencies, case states, totals,
// the word at which a limited table fills), code and pieces, from every
// reading state a part can begin in, on one thread and on threads.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "lexomat/words/document_reader.h"
#include "lexomat/words/fast_word_path.h"
#include "lexomat/words/plain_reading.h"
#include "lexomat/words/unicode_fast_reading.h"
#include "table_listing.h"
#include "word_fixture.h"

namespace lexomat {
namespace {

// A literal's bytes, its NULs included.
template <std::size_t N>
std::string bytesOf(const char (&literal)[N]) {
  return std::string(literal, N - 1);
}

PlainRules rulesFor(bool excludeDigits) {
  PlainRules rules;
  rules.acceptTable = testing::acceptTableWith(".-'(", excludeDigits);
  rules.unicode = true;
  rules.excludeDigits = excludeDigits;
  return rules;
}

// One part's reading: the table as listed and the pieces told.
struct PartRead {
  testing::TableListing listing;
  int pieces = 0;
  bool operator==(const PartRead&) const = default;
};

std::ostream& operator<<(std::ostream& out, const PartRead& r) {
  return out << r.pieces << " pieces, " << r.listing;
}

PartRead readPart(bool fast, const PlainRules& rules, std::string_view bytes,
                  const FastExtraction& start, bool readFailed, int capacity) {
  WordTable t;
  t.search = TableSearch::hashed;
  t.tableCapacity = capacity;
  PartRead r;
  const auto piece = [&r] { ++r.pieces; };
  const FailureCode code =
      fast ? countUnicodePart(rules, bytes.data(), bytes.size(), start, readFailed, t, piece)
           : countPlainPart(rules, bytes.data(), bytes.size(), start, readFailed, t, piece);
  r.listing = testing::listingOf(code, t);
  return r;
}

// A document read to its end on one thread, `given` of its bytes handed
// over as read already.
PartRead readDocument(bool fast, const PlainRules& rules, std::string_view doc, std::size_t given,
                      const FastExtraction& start, int capacity) {
  WordTable t;
  t.search = TableSearch::hashed;
  t.tableCapacity = capacity;
  PartRead r;
  ReadingResumed from;
  from.start = start;
  from.bytes = doc.data();
  from.length = given;
  from.afterPiece = [&r] { ++r.pieces; };
  const int fd = testing::memoryDocument(doc.substr(given));
  ReadingNotes notes;
  const FailureCode code = fast ? resumeDocumentUnicode(fd, rules, t, from, &notes)
                                : resumeDocumentPlain(fd, rules, t, from, &notes);
  close(fd);
  r.listing = testing::listingOf(code, t);
  r.listing.sawUtf8Letter = notes.sawUtf8Letter;
  r.listing.ctrlZBeforeEnd = notes.ctrlZBeforeEnd;
  return r;
}

// Every state a part can begin in: each case state, with the line's first
// word pending or not.
std::vector<FastExtraction> everyStart() {
  std::vector<FastExtraction> starts;
  for (const CaseState s : {kCommonWord, kProperWord, kUndecidedWord})
    for (const bool pending : {false, true}) starts.push_back({s, pending});
  return starts;
}

// Both roads over `doc` as a part (whole and with a failed read) and as a
// document read on one thread, from every start, with and without the
// digits, and with tables that fill.
void expectSameReadings(std::string_view doc, const std::string& what) {
  for (const bool excludeDigits : {false, true}) {
    const PlainRules rules = rulesFor(excludeDigits);
    for (const int capacity : {INT_MAX, 2})
      for (const FastExtraction& start : everyStart()) {
        const std::string where = what + ", digits " + (excludeDigits ? "out" : "in") +
                                  ", capacity " + std::to_string(capacity) + ", state " +
                                  std::to_string(start.caseState) +
                                  (start.firstWordPending ? " pending" : "");
        for (const bool readFailed : {false, true})
          ASSERT_EQ(readPart(true, rules, doc, start, readFailed, capacity),
                    readPart(false, rules, doc, start, readFailed, capacity))
              << where << (readFailed ? ", the read failed" : "");
        for (const std::size_t given : {std::size_t{0}, doc.size() / 2})
          ASSERT_EQ(readDocument(true, rules, doc, given, start, capacity),
                    readDocument(false, rules, doc, given, start, capacity))
              << where << ", " << given << " bytes read already";
      }
  }
}

// Each rule that today's rules make differ, a line of it beside lines the
// fast extraction takes, so that the state carried across the hand-over
// counts.
TEST(UnicodeFastRoad, EachRuleOfTodaysTextGivesThePlainStepsReading) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"capitals beyond ASCII", "\xc3\x89t\xc3\xa9 \xc3\x89TAT \xc3\xa9T\xc3\xa9 \xc3\x80 la"},
      {"Greek sigma and simple lower",
       "\xce\xa3\xce\xbf\xcf\x86\xce\xaf\xce\xb1 \xce\xbf\xce\xb4\xcf\x8c\xcf\x82 \xce\xa3\xce\xa3 "
       "\xcf\x83"},
      {"title case and dotted I",
       "\xc7\x85"
       "emal \xc7\x84\xc7\x84 \xc4\xb0stanbul \xc4\xb0I"},
      {"a combining mark", "e\xcc\x81te\xcc\x81 E\xcc\x81TE\xcc\x81 \xcc\x81"},
      {"an NFC composition across a token", "A\xcc\x8a and \xc3\x85"},
      {"NBSP and other blanks",
       "a\xc2\xa0"
       "b\tc\vd\fe f\xe2\x80\x83g\xe3\x80\x80h"},
      {"NEL, U+2028 and U+2029",
       "one\xc2\x85Two. three\xe2\x80\xa8"
       "Four\xe2\x80\xa9"
       "five"},
      {"a NUL inside a character", bytesOf("x\xe2\x80\0\xa8yy Zz \xc3\0\xa9t\xc3\xa9")},
      {"a NUL between words", bytesOf("nul\0in\0line. Next")},
      {"invalid and overlong bytes",
       "\xff\xfe caf\xc3 \xc3\xa9\xff \xc0\xaf \xe0\x80\xaf \xed\xa0\x80"},
      {"sentence terminals beyond ASCII",
       "Fin\xe3\x80\x82 D\xc3\xa9"
       "bute ici\xd8\x9f Ja \xd5\x89 Bo"},
      {"sentence marks of one blank", "It ended. The end? Yes! no.  Two.Three. \xc3\x89t\xc3\xa9"},
      {"digits beyond ASCII", "\xd9\xa1\xd9\xa2\xd9\xa3 123 x\xd9\xa1 \xe0\xa5\xab\xe0\xa5\xac $5"},
      {"curly apostrophes and dashes",
       "\xe2\x80\x99tis don\xe2\x80\x99t well\xe2\x80\x94known a\xe2\x80\x93"
       "b \xe2\x80\x9cquoted\xe2\x80\x9d"},
      {"an ellipsis character", "wait\xe2\x80\xa6what So\xe2\x80\xa6 Then"},
      {"dashes and ellipses", "well--known a---b wait...what So...  Then x.  (The"},
      {"CJK and Thai beside Latin",
       "Tokyo \xe6\x9d\xb1\xe4\xba\xac\xe3\x81\xaf caf\xc3\xa9 "
       "\xe0\xb8\xa0\xe0\xb8\xb2\xe0\xb8\xa9\xe0\xb8\xb2 Thai"},
      {"a Ctrl-Z, an ordinary character", "before\x1a after The Ctrl-Z"},
      {"four bytes", "emoji \xf0\x9f\x98\x80 face \xf0\x9f\x98\x80"},
      {"a line only of blanks", " \xc2\xa0 \t"},
  };
  const std::string before = "Sentence first. \xc3\x89l\xc3\xa8ve Paris r\xc3\xaave\n";
  const std::string after = "\n\xc3\xa9t\xc3\xa9 Caf\xc3\xa9 apr\xc3\xa8s.  Suite\r\nlast line";
  for (const auto& [what, line] : cases) {
    expectSameReadings(line, what + " alone");
    expectSameReadings(before + line + after, what);
    expectSameReadings(line + "\r\n" + line + "\xc2\x85" + line, what + " thrice");
  }
}

// Lines longer than a piece and than a window: the pieces and the windows
// of the plain reader.
TEST(UnicodeFastRoad, LongLinesGiveThePlainStepsPiecesAndWords) {
  std::string accented;
  for (int i = 0; i < 700; ++i) accented += i % 9 == 8 ? " " : "\xc3\xa9";
  std::string exact(255, 'x');  // a line of exactly a piece
  std::string window;
  while (window.size() < kWindowBytes + 3000) window += "D\xc3\xa9j\xc3\xa0 vu. Encore ";
  for (const auto& [what, doc] : std::vector<std::pair<std::string, std::string>>{
           {"two-byte letters over three pieces", accented + "\n" + accented},
           {"a line of a piece", exact + "\n" + exact + "\n\n" + exact},
           {"a line of 254 characters and a two-byte one", std::string(254, 'y') + "\xc3\xa9\nz"},
       })
    expectSameReadings(doc, what);
  const PlainRules rules = rulesFor(false);
  const std::string doc = "Start here\n" + window + "\nthe end";
  ASSERT_EQ(readPart(true, rules, doc, {}, false, INT_MAX),
            readPart(false, rules, doc, {}, false, INT_MAX));
  ASSERT_EQ(readDocument(true, rules, doc, 5, {}, INT_MAX),
            readDocument(false, rules, doc, 5, {}, INT_MAX));
}

// A table that fills in the middle of a line the fast road takes, of one
// it hands over, and where a batch of words is due.
TEST(UnicodeFastRoad, ALimitedTableFillsAtThePlainStepsWord) {
  std::string many;
  for (int i = 0; i < 300; ++i) many += "w" + std::to_string(i) + "\xc3\xa9 ";
  const PlainRules rules = rulesFor(false);
  for (const std::string& doc :
       {many + "\n" + many, std::string("a b c d \xe2\x82\xac e f g\nh i j"),
        many + "\xe6\x9d\xb1 " + many})
    for (const int capacity : {1, 3, 63, 64, 65, 200, 299})
      for (const FastExtraction& start : everyStart()) {
        ASSERT_EQ(readPart(true, rules, doc, start, false, capacity),
                  readPart(false, rules, doc, start, false, capacity))
            << "capacity " << capacity;
        ASSERT_EQ(readDocument(true, rules, doc, 0, start, capacity),
                  readDocument(false, rules, doc, 0, start, capacity))
            << "capacity " << capacity;
      }
}

// Random text from a small alphabet of the characters the rules treat
// apart, on one thread and on threads, against the plain steps.
TEST(UnicodeFastRoad, RandomTodaysTextGivesThePlainStepsTableOnEveryThreadCount) {
  static const std::vector<std::string> alphabet = {"a",
                                                    "e",
                                                    "Z",
                                                    "\xc3\xa9",
                                                    "\xc3\x89",
                                                    "\xce\xa3",
                                                    "\xcf\x82",
                                                    "\xc7\x85",
                                                    "\xc4\xb0",
                                                    "\xd0\x94",
                                                    " ",
                                                    " ",
                                                    " ",
                                                    ".",
                                                    ". ",
                                                    "? ",
                                                    "! ",
                                                    "-",
                                                    "--",
                                                    "...",
                                                    "'",
                                                    "(",
                                                    "$",
                                                    "1",
                                                    "\xd9\xa1",
                                                    "\xc2\xa0",
                                                    "\t",
                                                    "\xe2\x80\x99",
                                                    "\xe2\x80\x94",
                                                    "\xe2\x80\xa6",
                                                    "\xe2\x80\x9c",
                                                    "\xe2\x80\x83",
                                                    "\n",
                                                    "\r\n",
                                                    "\r",
                                                    "\xc2\x85",
                                                    "\xe2\x80\xa8",
                                                    "\xcc\x81",
                                                    "\xe3\x80\x82",
                                                    "\xcd\xbe",
                                                    "\xff",
                                                    std::string(1, '\0'),
                                                    "\xe6\x9d\xb1",
                                                    "\xe0\xb8\xa0",
                                                    "\x1a",
                                                    "\xf0\x9f\x98\x80",
                                                    "\xc3",
                                                    "\xc2\xb7"};
  std::mt19937 rng(23);
  for (int round = 0; round < 60; ++round) {
    std::string doc;
    const int length = 20 + static_cast<int>(rng() % 1500);
    const bool nuls = round % 4 == 0;       // most documents hold none
    const bool longLines = round % 3 == 2;  // lines of several pieces
    while (static_cast<int>(doc.size()) < length) {
      const std::string& c = alphabet[rng() % alphabet.size()];
      if (!nuls && c.size() == 1 && c[0] == '\0') continue;
      const bool lineEnd =
          c == "\n" || c == "\r\n" || c == "\r" || c == "\xc2\x85" || c == "\xe2\x80\xa8";
      if (longLines && lineEnd && rng() % 16 != 0) continue;
      doc += c;
    }
    const bool excludeDigits = round % 3 == 1;
    const PlainRules rules = rulesFor(excludeDigits);
    for (const int capacity : {INT_MAX, 7, 2}) {
      const auto plain = testing::plainListing(doc, rules.acceptTable, capacity,
                                               TableSearch::hashed, true, excludeDigits);
      for (const int threads : {1, 2, 3, 8})
        for (const std::size_t part : {std::size_t{64}, std::size_t{300}})
          ASSERT_EQ(testing::threadedListing(doc, rules.acceptTable, capacity, threads, part,
                                             1 << 15, std::size_t{64} << 20, kSortApartFrom,
                                             nullptr, true, excludeDigits),
                    plain)
              << "round " << round << ", capacity " << capacity << ", " << threads
              << " threads, parts of " << part;
      const FastExtraction start{
          static_cast<CaseState>(round % 2 == 0 ? kCommonWord : kUndecidedWord), round % 5 == 0};
      ASSERT_EQ(readPart(true, rules, doc, start, round % 7 == 0, capacity),
                readPart(false, rules, doc, start, round % 7 == 0, capacity))
          << "round " << round << ", capacity " << capacity;
    }
  }
}

// The interactive program on one thread (--threads 1, a pipe) reads by
// today's rules on their fast road: the plain steps' table, code, notes
// and dots.
TEST(UnicodeFastRoad, TheInteractiveReadingOnOneThreadGivesThePlainStepsTableAndDots) {
  std::mt19937 rng(41);
  const std::vector<std::string> lines = {
      "\xc3\x89t\xc3\xa9 \xc3\xa0 Paris. Caf\xc3\xa9\xc2\xa0"
      "cr\xc3\xa8me",
      "don\xe2\x80\x99t well\xe2\x80\x94known",
      "\xe6\x9d\xb1\xe4\xba\xac Tokyo",
      std::string(300, 'y'),
      bytesOf("n\0ul"),
      "\xff caf\xc3"};
  for (int round = 0; round < 8; ++round) {
    std::string doc;
    for (int i = 0; i < 200; ++i) doc += lines[rng() % lines.size()] + (i % 3 ? "\n" : "\r\n");
    for (const int capacity : {2900, 4}) {
      const auto read = [&](bool fast) {
        WordPath w;
        w.acceptTable = rulesFor(false).acceptTable;
        w.unicode = true;
        w.wordTable.tableCapacity = capacity;
        DocumentReader reader;
        adoptDocument(reader, testing::memoryDocument(doc));
        int dots = 0;
        const auto dot = [&dots] { ++dots; };
        const FailureCode code =
            fast ? analyseDocumentFast(w, reader, dot) : analyseDocument(w, reader, dot);
        closeDocument(reader);
        return PartRead{testing::listingOf(code, w.wordTable), dots};
      };
      ASSERT_EQ(read(true), read(false)) << "round " << round << ", capacity " << capacity;
    }
  }
}

// Reading a pipe that would wait, the interactive program brings its
// screen up to date first, on today's fast road too.
TEST(UnicodeFastRoad, APipeThatWouldWaitIsToldOfFirst) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  std::atomic<int> told{0};
  std::atomic<bool> written{false};
  // The writer comes once told, or after a while all the same (then the
  // test fails, without hanging).
  std::thread late([&] {
    for (int i = 0; i < 300 && !written; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!written.exchange(true)) close(ends[1]);
  });
  WordPath w;
  w.acceptTable = rulesFor(false).acceptTable;
  w.unicode = true;
  DocumentReader reader;
  adoptDocument(reader, ends[0]);
  reader.beforeWait = [&] {
    ++told;
    if (written.exchange(true)) return;
    const std::string text = "caf\xc3\xa9 cr\xc3\xa8me caf\xc3\xa9\n";
    EXPECT_EQ(write(ends[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
    close(ends[1]);
  };
  const FailureCode code = analyseDocumentFast(w, reader);
  late.join();
  closeDocument(reader);
  EXPECT_GE(told, 1);
  EXPECT_EQ(code, kInputPastEnd);
  EXPECT_EQ(w.wordTable.totalWords, 3u);
}

// A read that fails after some bytes were read (a directory's descriptor
// fails its first read): the lines before are counted, the one it cut
// short is not, and the code and the failure's errno are the plain
// steps'.
TEST(UnicodeFastRoad, AFailedReadLeavesTheLinesBeforeItAsThePlainStepsDo) {
  const PlainRules rules = rulesFor(false);
  for (const std::string& inHand :
       {std::string("Erste Zeile\nzweite unfertig"), std::string("eins\r"),
        std::string("eins\nzwei \xe2\x80"), std::string("eins\xe2\x80\xa8zwei"),
        bytesOf("eins\n\0zwei\ndrei"), std::string()})
    for (const int capacity : {INT_MAX, 1}) {
      const auto read = [&](bool fast, int& readError) {
        const int fd = open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        EXPECT_GE(fd, 0);
        WordTable t;
        t.search = TableSearch::hashed;
        t.tableCapacity = capacity;
        ReadingResumed from;
        from.bytes = inHand.data();
        from.length = inHand.size();
        ReadingNotes notes;
        const FailureCode code = fast ? resumeDocumentUnicode(fd, rules, t, from, &notes)
                                      : resumeDocumentPlain(fd, rules, t, from, &notes);
        close(fd);
        readError = notes.readError;
        return testing::listingOf(code, t);
      };
      int fastError = 0;
      int plainError = 0;
      EXPECT_EQ(read(true, fastError), read(false, plainError)) << inHand;
      EXPECT_EQ(fastError, plainError) << inHand;
      if (capacity == INT_MAX) {  // a table of one word is full before the read
        EXPECT_EQ(plainError, EISDIR) << inHand;
      }
    }
}

}  // namespace
}  // namespace lexomat
