// The listing read on several threads against one reading: the same table
// (entries, frequencies, case states, totals, the table-full cut) for every
// number of threads and every size of parts, on documents made to trip the
// cutting of parts: 255-character lines, lines with no blank, sentence
// marks at line ends, Ctrl-Z, mixed line ends, NULs, tables that fill.
#include <gtest/gtest.h>

#include <climits>
#include <mutex>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "lexomat/words/document_split.h"
#include "lexomat/words/fast_word_path.h"
#include "random_document.h"
#include "table_listing.h"

namespace lexomat {
namespace {

using testing::acceptTableWith;
using testing::fastListing;
using testing::threadedListing;

// A document of many short lines with the awkward ones mixed in.
std::string awkwardDocument(std::mt19937& rng, int lines) {
  static const std::vector<std::string> kinds = {
      "An ordinary line of words.  Then Another one",
      std::string(255, 'a'),
      std::string(254, 'b') + " ",
      std::string(200, 'c') + " " + std::string(54, 'd'),
      std::string(600, 'e'),
      "Ends with a mark.  ",
      "ends?  ",
      "!  Starts with one",
      "",
      std::string("nul\0in\0line", 11),
      "Capital Words Inside A Line",
      "ALL CAPS WORDS",
      "x",
      "The",
      "dash--ed and ellip...sis",
      "caf\xc3\xa9 na\xc3\xafve \xe2\x82\xac",  // UTF-8 letters, and a sign
      // No word left for the token phase: the next line's sentence starts
      // meet an undecided state.
      ".  Only",
      ".  Only\nq.  solitary",  // a word seen only there: undecided
      "--",
      "y.  lower words",
      "z?  lower",
  };
  static const std::vector<std::string> ends = {"\n", "\r\n", "\r", "\n\r", "\r\r\n"};
  std::string doc;
  for (int i = 0; i < lines; ++i) {
    doc += kinds[rng() % kinds.size()];
    doc += ends[rng() % ends.size()];
  }
  return doc;
}

// The same under today's rules (--unicode): characters of two to four
// bytes at a piece's end, lines that U+2028, U+0085 and U+2029 end inside
// a line of the classic ends, a NUL inside a character, an ordinary
// Ctrl-Z, the scripts written without spaces, combining marks, invalid
// bytes, digits beyond ASCII.
std::string unicodeAwkwardDocument(std::mt19937& rng, int lines) {
  static const std::vector<std::string> kinds = {
      "Ein gew\xc3\xb6hnlicher Satz.  Dann Noch einer",
      [] {
        std::string s;
        for (int i = 0; i < 255; ++i) s += "\xc3\xa9";  // a piece of two-byte letters
        return s;
      }(),
      [] {
        std::string s;
        for (int i = 0; i < 254; ++i) s += "\xc3\xa4";
        return s + " ";
      }(),
      [] {
        std::string s;
        for (int i = 0; i < 600; ++i) s += i % 90 == 89 ? " " : "\xd0\xb6";
        return s;
      }(),
      std::string(253, 'x') + "\xe2\x82\xac\xe2\x82\xac tail",  // a sign across a piece's end
      "Inner\xe2\x80\xa8"
      "Break here.",                              // U+2028 inside a line
      "nel\xc2\x85Next one",                      // U+0085
      "Ends with a paragraph mark.\xe2\x80\xa9",  // U+2029 at its end
      std::string("x\xe2\x80\0\xa8yy Zz", 10),    // a NUL inside U+2028
      std::string("nul\0in\0line", 11),
      "before\x1a after The Ctrl-Z",
      "\xe6\x9d\xb1\xe4\xba\xac\xe3\x81\xaf\xe6\x97\xa5\xe6\x9c\xac\xe3\x81\xae\xe9\xa6\x96\xe9\x83"
      "\xbd",
      "\xe0\xb8\xa0\xe0\xb8\xb2\xe0\xb8\xa9\xe0\xb8\xb2\xe0\xb9\x84\xe0\xb8\x97\xe0\xb8\xa2 Thai",
      "e\xcc\x81te\xcc\x81 \xc3\xa9t\xc3\xa9 E\xcc\x81TE\xcc\x81",  // NFC
      "\xc4\xb0stanbul \xc7\x85"
      "emal \xef\xac\x81ne \xce\xa3\xce\x8a\xce\xa3\xce\xa5\xce\xa6\xce\x9f\xce\xa3",
      "\xff\xfe caf\xc3 \xc3\xa9\xff",  // invalid bytes
      "Fin\xe3\x80\x82 D\xc3\xa9"
      "bute ici\xd8\x9f Ja",  // Sentence_Terminal beyond ASCII
      "\xe2\x80\x94 dash \xe2\x80\x94"
      "ed \xe2\x80\xa6 ellipsis\xe2\x80\xa6 \xe2\x80\x99quoted\xe2\x80\x99",
      ".  Only\xe2\x80\xa8q.  solitary",
      "a\xc2\xa0"
      "b\tc digits \xd9\xa1\xd9\xa2\xd9\xa3 123 \xe0\xa5\xab",
      "",
      "Capital W\xc3\xb6rter Inside A Line",
      "y.  lower words",
  };
  static const std::vector<std::string> ends = {"\n",     "\r\n",           "\r",      "\n\r",
                                                "\r\r\n", "\xe2\x80\xa8\n", "\xc2\x85"};
  std::string doc;
  for (int i = 0; i < lines; ++i) {
    doc += kinds[rng() % kinds.size()];
    doc += ends[rng() % ends.size()];
  }
  return doc;
}

TEST(ThreadedPath, EveryThreadCountAndPartSizeGivesTheOneReadingsTable) {
  std::mt19937 rng(7);
  const AcceptTable accept = acceptTableWith(".-'", false);
  for (int round = 0; round < 12; ++round) {
    std::string doc = awkwardDocument(rng, 300 + static_cast<int>(rng() % 300));
    if (round == 5) doc.insert(doc.size() / 2, "\x1a");  // the rest is not read
    for (const int capacity : {INT_MAX, 2900, 40, 3}) {
      const auto one = fastListing(doc, accept, capacity);
      for (const int threads : {2, 3, 8})
        for (const std::size_t part : {64, 300, 4096})
          for (const int own : {4096, 5})  // 5: most words go to the shared table
            ASSERT_EQ(threadedListing(doc, accept, capacity, threads, part, own), one)
                << "round " << round << ", capacity " << capacity << ", " << threads
                << " threads, parts of " << part << ", " << own << " words of its own";
    }
  }
}

// Today's rules on threads: the plain steps read each part, and the table,
// the code and the notes are those of the plain steps on one thread.
TEST(ThreadedPath, TodaysRulesGiveThePlainStepsTableOnEveryThreadCount) {
  std::mt19937 rng(37);
  const AcceptTable accept = acceptTableWith(".-'", false);
  const AcceptTable noDigits = acceptTableWith(".-'", true);
  std::string longLine;  // no place to cut: held, then read on one thread
  for (int i = 0; i < 2000; ++i) longLine += (i % 7 == 0 ? "D\xc3\xa9j\xc3\xa0. " : "x y ");
  for (int round = 0; round < 6; ++round) {
    std::string doc = unicodeAwkwardDocument(rng, 200 + static_cast<int>(rng() % 200));
    if (round == 3) doc.insert(doc.size() / 3, longLine + "\n" + longLine);
    if (round == 4) doc += "no line end \xc3\xa9";
    const bool excludeDigits = round % 2 == 1;
    const AcceptTable& table = excludeDigits ? noDigits : accept;
    for (const int capacity : {INT_MAX, 2900, 40, 3}) {
      const auto one =
          testing::plainListing(doc, table, capacity, TableSearch::hashed, true, excludeDigits);
      ASSERT_EQ(threadedListing(doc, table, capacity, 1, 0, 1 << 15, std::size_t{64} << 20,
                                kSortApartFrom, nullptr, true, excludeDigits),
                one)
          << "round " << round << ", capacity " << capacity << ", one thread";
      for (const int threads : {2, 3, 8})
        for (const std::size_t part : {64, 300, 4096})
          for (const std::size_t hold : {std::size_t{700}, std::size_t{64} << 20})
            ASSERT_EQ(threadedListing(doc, table, capacity, threads, part, 1 << 15, hold,
                                      kSortApartFrom, nullptr, true, excludeDigits),
                      one)
                << "round " << round << ", capacity " << capacity << ", " << threads
                << " threads, parts of " << part << ", held up to " << hold;
    }
  }
}

// A part that a failed read ended: its last line, which the read cut
// short, is not counted, as one reading leaves it; the lines before are.
TEST(ThreadedPath, APlainPartThatAFailedReadEndedLeavesItsUnfinishedLine) {
  PlainRules rules;
  rules.acceptTable = acceptTableWith("", false);
  rules.unicode = true;
  struct Case {
    std::string bytes;
    std::string counted;  // what one reading counts before the failure
  };
  const std::vector<Case> cases = {
      {"Erste Zeile\nzweite unfertig", "Erste Zeile\n"},
      {"eins\r", "eins\r"},
      {"eins\nzwei \xe2\x80", "eins\n"},  // a character the failure cut
      {"eins\xe2\x80\xa8zwei", "eins\xe2\x80\xa8"},
      {"eins\nzwei \xff", "eins\n"},  // an invalid byte the reading looks past
      {"", ""},
  };
  for (const Case& c : cases) {
    WordTable t;
    t.search = TableSearch::hashed;
    t.tableCapacity = INT_MAX;
    countPlainPart(rules, c.bytes.data(), c.bytes.size(), FastExtraction{}, true, t);
    EXPECT_EQ(
        testing::listingOf(kInputPastEnd, t),
        testing::plainListing(c.counted, rules.acceptTable, INT_MAX, TableSearch::hashed, true))
        << c.bytes;
  }
}

// A stretch with no place to cut (one long line without a line end) is
// held only up to a bound; past it the rest of the document is read on one
// thread, from the held part's start, and the table is still the one
// reading's. Lines that fill whole pieces are cut after like any other.
TEST(ThreadedPath, AnUncuttableStretchPastTheHoldLimitIsReadOnOneThread) {
  std::mt19937 rng(13);
  const AcceptTable accept = acceptTableWith(".-'", false);
  std::string fullPieces;  // lines of exactly 255 characters carry words on
  for (int i = 0; i < 40; ++i) {
    std::string line;
    while (line.size() < 255) line += (rng() % 5 == 0 ? "The " : "word ");
    line.resize(255);
    fullPieces += line + "\n";
  }
  std::string longLine;
  for (int i = 0; i < 3000; ++i) longLine += (i % 7 == 0 ? "Then. " : "x y ");
  for (const std::string& stretch : {fullPieces, longLine}) {
    const std::string doc =
        awkwardDocument(rng, 200) + stretch + awkwardDocument(rng, 200) + stretch.substr(0, 1000);
    for (const int capacity : {INT_MAX, 2900, 40}) {
      const auto one = fastListing(doc, accept, capacity);
      for (const std::size_t hold : {std::size_t{1}, std::size_t{700}, std::size_t{5000}})
        ASSERT_EQ(threadedListing(doc, accept, capacity, 3, 256, 4096, hold), one)
            << "capacity " << capacity << ", held up to " << hold;
    }
  }
}

// The table fills in the piece that a Ctrl-Z ends, and the Ctrl-Z is the
// last byte of a part read: the note that bytes follow it must still come
// from the file, as one reading gives it.
TEST(ThreadedPath, ATableFullAtTheCtrlZStillNotesTheBytesAfterIt) {
  const AcceptTable accept = acceptTableWith(".-'", false);
  for (std::size_t prefix = 60; prefix < 140; prefix += 7) {
    std::string doc;
    while (doc.size() < prefix) doc += "one two. three\n";
    doc += "five six seven\x1a after it";
    for (const int capacity : {3, 5, 6})
      for (std::size_t part = 64; part < 200; ++part)
        ASSERT_EQ(threadedListing(doc, accept, capacity, 2, part),
                  fastListing(doc, accept, capacity))
            << "capacity " << capacity << ", parts of " << part << ", prefix " << prefix;
  }
}

TEST(ThreadedPath, RandomDocumentsAgreeWithOneReading) {
  std::mt19937 rng(11);
  for (int round = 0; round < 20; ++round) {
    testing::DocumentShape shape;
    shape.vocabulary = 100 + static_cast<int>(rng() % 3000);
    shape.words = 2000 + static_cast<int>(rng() % 20000);
    shape.oddBytes = round % 2 == 0;
    shape.longLineOneIn = 2 + static_cast<int>(rng() % 10);
    const std::string doc = testing::randomDocument(rng, shape);
    const AcceptTable accept = acceptTableWith(round % 3 == 0 ? "" : "'-.", round % 4 == 1);
    const int capacity = round % 3 == 0 ? 50 + static_cast<int>(rng() % 500) : INT_MAX;
    const auto one = fastListing(doc, accept, capacity);
    EXPECT_EQ(threadedListing(doc, accept, capacity, 4, 128 + rng() % 2000,
                              1 + static_cast<int>(rng() % 200)),
              one)
        << "round " << round;
    // The final table sorted by the threads however few its words.
    EXPECT_EQ(
        threadedListing(doc, accept, capacity, 3, 128 + rng() % 2000,
                        1 + static_cast<int>(rng() % 200), std::size_t{64} << 20, 1 + rng() % 50),
        one)
        << "round " << round << ", sorted apart";
  }
}

// A limited table whose index grows in the middle of the document: before
// it, parts of known words are added through where their words were found;
// after it those places have moved, and the parts must find them again.
TEST(ThreadedPath, ALimitedTableThatGrowsMidwayKeepsEveryCount) {
  const AcceptTable accept = acceptTableWith("", false);
  std::string known;
  for (int i = 0; i < 40; ++i)  // four lines of ten (a line fills no piece)
    known += "word" + std::string(1, static_cast<char>('a' + i % 26)) +
             std::string(1, static_cast<char>('a' + i / 26)) + (i % 10 == 9 ? "\n" : " ");
  // 40 known words and 480 new ones: the table's index grows (past 512
  // words) on the burst's last words, so the parts read before it still
  // know the old places; 1500: it grows twice, in the burst's midst.
  for (const int burst : {480, 1500}) {
    std::string doc;
    for (int i = 0; i < 300; ++i) doc += known;
    for (int i = 0; i < burst; ++i) doc += "new" + std::to_string(i) + (i % 10 == 9 ? "\n" : " ");
    doc += "\n";
    for (int i = 0; i < 300; ++i) doc += known;
    for (const int threads : {2, 3, 6})
      for (const std::size_t part : {300, 2000})
        EXPECT_EQ(threadedListing(doc, accept, 2900, threads, part), fastListing(doc, accept, 2900))
            << burst << " new words, " << threads << " threads, parts of " << part;
  }
}

// More different words than the gathering sorts on one thread (the
// threads then sort and index them side by side), a second document
// counted into the table the first one left, and limited tables that fill
// on such a document.
TEST(ThreadedPath, ALargeVocabularyIsGatheredAsOneReadingGivesIt) {
  std::mt19937 rng(17);
  testing::DocumentShape shape;
  shape.vocabulary = 90000;
  shape.words = 300000;
  shape.maxWordLength = 12;
  shape.oddBytes = true;
  const std::string first = testing::randomDocument(rng, shape);
  shape.words = 50000;
  const std::string second = testing::randomDocument(rng, shape);
  const AcceptTable accept = acceptTableWith("'-.", false);
  const auto read = [&](int threads, int own) {
    WordTable t;
    t.search = TableSearch::hashed;
    t.tableCapacity = INT_MAX;
    ThreadedOptions options;
    options.threads = threads;
    options.partBytes = 8192;
    options.ownWords = own;
    FailureCode code = kInputPastEnd;
    for (const std::string* doc : {&first, &second}) {
      const int fd = testing::memoryDocument(*doc);
      code = readDocumentThreaded(fd, accept, t, options);
      close(fd);
    }
    return testing::listingOf(code, t);
  };
  const auto one = read(1, 1);
  ASSERT_GT(one.uniqueWords, 1 << 15);
  for (const int own : {5, 4096}) EXPECT_EQ(read(6, own), one) << own << " words of its own";
  // Limited tables that grow their index many times before they fill:
  // parts added through what an earlier part found must notice it moved.
  for (const int capacity : {2900, 20000})
    EXPECT_EQ(testing::threadedListing(first, accept, capacity, 6, 8192),
              testing::fastListing(first, accept, capacity))
        << "capacity " << capacity;
}

// A large limited table is read as one without a limit, then given its
// limit back or read again with it: a word short (the table fills on the
// last new word), just enough, room to spare; and from a pipe, which cannot
// be read again, with the limit from the start.
TEST(ThreadedPath, ALargeLimitIsReadWithoutItAndAgainWhenTheWordsDoNotFit) {
  std::mt19937 rng(23);
  testing::DocumentShape shape;
  shape.vocabulary = 3000;
  shape.words = 20000;
  shape.maxWordLength = 12;
  const std::string doc = testing::randomDocument(rng, shape);
  const AcceptTable accept = acceptTableWith("'-.", false);
  const int words = testing::fastListing(doc, accept, INT_MAX).uniqueWords;
  ASSERT_GT(words, 1000);
  const auto pipeOf = [](const std::string& bytes) {
    int ends[2];
    if (pipe(ends) != 0) return -1;
    // Within the pipe's buffer: written whole before it is read.
    const bool written = bytes.size() < 65536 && write(ends[1], bytes.data(), bytes.size()) ==
                                                     static_cast<ssize_t>(bytes.size());
    close(ends[1]);
    if (!written) close(ends[0]);
    return written ? ends[0] : -1;
  };
  const std::string small = doc.substr(0, doc.find('\n', 30000) + 1);
  struct Case {
    const char* name;
    const std::string* bytes;
    bool piped;
  };
  for (const Case& c : {Case{"a file", &doc, false}, Case{"a pipe", &small, true}}) {
    const int all = testing::fastListing(*c.bytes, accept, INT_MAX).uniqueWords;
    for (const int capacity : {all - 1, all, all + 1000, 50}) {
      WordTable t;
      t.tableCapacity = capacity;
      t.search = TableSearch::hashed;
      ThreadedOptions options;
      options.threads = 4;
      options.partBytes = 2048;
      options.unlimitedFrom = 1;
      const int fd = c.piped ? pipeOf(*c.bytes) : testing::memoryDocument(*c.bytes);
      ASSERT_GE(fd, 0);
      const FailureCode code = readDocumentThreaded(fd, accept, t, options);
      close(fd);
      EXPECT_EQ(testing::listingOf(code, t), testing::fastListing(*c.bytes, accept, capacity))
          << c.name << ", capacity " << capacity;
      EXPECT_EQ(t.tableCapacity, capacity) << c.name;
    }
  }
}

// A slot counts a word's latest occurrences in sixteen bits, carrying each
// wrap into the table: words of every kind of slot (up to eight characters,
// up to sixteen, longer) met more than twice that often, on every road, are
// counted as the plain steps count them, gathered, added in parts, or in
// shards.
TEST(ThreadedPath, WordsMetMoreOftenThanASlotsCountHoldsAreCountedWhole) {
  std::string doc;
  const int lines = 2 * 65536 + 5;
  for (int i = 0; i < lines; ++i) {
    doc += "the internationally abcdefghijklmnopqrstu Word";
    if (i % 1000 == 0) doc += " w" + std::to_string(i);
    doc += "\n";
  }
  const AcceptTable accept = acceptTableWith("", false);
  for (const int capacity : {INT_MAX, 2900}) {
    const testing::TableListing plain = testing::plainListing(doc, accept, capacity);
    bool sawEach = false;
    for (const auto& [word, freq, state] : plain.entries)
      if (word == "internationally") sawEach = freq == static_cast<std::uint64_t>(lines);
    ASSERT_TRUE(sawEach) << "capacity " << capacity;
    EXPECT_EQ(testing::fastListing(doc, accept, capacity), plain) << "capacity " << capacity;
    for (const int own : {5, 1 << 15})
      EXPECT_EQ(testing::threadedListing(doc, accept, capacity, 4, 8192, own), plain)
          << "capacity " << capacity << ", " << own << " words of its own";
  }
}

// Where the parts may be cut: the state found there is the one reading
// from the start reaches, at every line start of a document.
TEST(ThreadedPath, TheStateAtACutIsTheReadingsState) {
  std::mt19937 rng(3);
  const AcceptTable table = acceptTableWith("", false);
  const FastAccept accept = fastAccept(table);
  const std::string doc = awkwardDocument(rng, 400);
  int cuts = 0;
  for (std::size_t p = 1; p < doc.size(); ++p) {
    FastExtraction atCut;
    if (!stateAtSplit(doc.data(), doc.size(), p, accept, atCut)) continue;
    ++cuts;
    // One reading of everything before p.
    WordTable t;
    t.search = TableSearch::hashed;
    t.tableCapacity = INT_MAX;
    FastReading r;
    startReading(r, table);
    std::string before = doc.substr(0, p);
    before.append(16, ' ');
    readBlock(r, before.data(), p, t);
    ASSERT_FALSE(r.gathering) << "at " << p;
    ASSERT_EQ(r.extraction.caseState, atCut.caseState) << "at " << p;
    ASSERT_EQ(r.extraction.firstWordPending, atCut.firstWordPending) << "at " << p;
  }
  EXPECT_GT(cuts, 50);
}

TEST(ThreadedPath, TheStateAtAPlainCutIsTheReadingsState) {
  std::mt19937 rng(5);
  PlainRules rules;
  rules.acceptTable = acceptTableWith("", false);
  rules.unicode = true;
  const std::string doc = unicodeAwkwardDocument(rng, 300);
  int cuts = 0;
  for (std::size_t p = 1; p < doc.size(); ++p) {
    FastExtraction atCut;
    if (!plainStateAtSplit(doc.data(), doc.size(), p, rules, atCut)) continue;
    ++cuts;
    // One reading of everything before p on the plain steps.
    WordPath w;
    w.acceptTable = rules.acceptTable;
    w.unicode = true;
    w.wordTable.search = TableSearch::hashed;
    w.wordTable.tableCapacity = INT_MAX;
    DocumentReader d;
    adoptDocument(d, testing::memoryDocument(doc.substr(0, p)));
    ASSERT_EQ(analyseDocument(w, d), kInputPastEnd);
    closeDocument(d);
    ASSERT_EQ(w.extraction.caseState, atCut.caseState) << "at " << p;
    ASSERT_EQ(w.extraction.firstWordPending, atCut.firstWordPending) << "at " << p;
  }
  EXPECT_GT(cuts, 50);
}

// Documents read one after another on one team: the table, where the
// reading stops and every document's outcome (opened, code, notes) are
// those of one reading of each in turn (threads = 1), however the parts
// fall and whichever document the table fills in.
struct DocumentSet {
  std::string name;
  std::vector<std::string> docs;  // kUnopenable: open gives -1
};
const std::string kUnopenable = "\x01unopenable";

struct ManyRead {
  testing::TableListing listing;
  std::size_t stoppedAt = 0;
  std::vector<std::tuple<bool, FailureCode, int, bool, bool>> outcomes;
  bool operator==(const ManyRead&) const = default;
};
std::ostream& operator<<(std::ostream& out, const ManyRead& m) {
  out << "stopped at " << m.stoppedAt << ", outcomes";
  for (const auto& [opened, code, error, utf8, ctrlZ] : m.outcomes)
    out << " " << opened << "/" << code << "/" << error << "/" << utf8 << ctrlZ;
  return out << "; " << m.listing;
}

ManyRead readMany(const std::vector<std::string>& docs, const AcceptTable& accept, int capacity,
                  int threads, std::size_t partBytes, std::size_t holdBytes,
                  WorkerTeam* team = nullptr, int unlimitedFrom = ThreadedOptions().unlimitedFrom,
                  bool unicode = false) {
  WordTable t;
  t.tableCapacity = capacity;
  t.search = TableSearch::hashed;
  DocumentList list;
  list.count = docs.size();
  std::size_t opened = 0;
  std::size_t closed = 0;
  list.open = [&](std::size_t i) {
    if (docs[i] == kUnopenable) return -1;
    ++opened;
    return testing::memoryDocument(docs[i]);
  };
  list.close = [&](std::size_t, int fd) {
    ++closed;
    close(fd);
  };
  ThreadedOptions options;
  options.threads = threads;
  options.partBytes = partBytes;
  options.holdBytes = holdBytes;
  options.team = team;
  options.unlimitedFrom = unlimitedFrom;
  options.unicode = unicode;
  std::vector<DocumentOutcome> outcomes;
  ManyRead m;
  m.stoppedAt = readDocumentsThreaded(list, accept, t, options, outcomes);
  EXPECT_EQ(opened, closed) << "every document opened is closed";
  m.listing =
      testing::listingOf(m.stoppedAt < docs.size() ? outcomes.back().code : kInputPastEnd, t);
  for (const DocumentOutcome& o : outcomes)
    m.outcomes.emplace_back(o.opened, o.code, o.notes.readError, o.notes.sawUtf8Letter,
                            o.notes.ctrlZBeforeEnd);
  return m;
}

TEST(ThreadedPath, ManyDocumentsGiveOneReadingOfEachInTurn) {
  std::mt19937 rng(29);
  const AcceptTable accept = acceptTableWith(".-'", false);
  int setsMade = 0;
  const auto small = [&](int n) {
    std::vector<std::string> docs;
    // Each with words of its own in the middle and at the end, so that a limited table
    // fills inside a document of the set's middle.
    for (int i = 0; i < n; ++i) {
      const std::string own = "w" + std::to_string(docs.size() + 100 * setsMade);
      const int lines = 1 + static_cast<int>(rng() % 30);
      docs.push_back(awkwardDocument(rng, lines) + own + "a\n" + awkwardDocument(rng, lines) + own +
                     "b " + own + "c\n");
    }
    ++setsMade;
    return docs;
  };
  std::string longLine;  // no place to cut: held, then read on one thread
  for (int i = 0; i < 2000; ++i) longLine += (i % 7 == 0 ? "Then. " : "x y ");
  std::vector<DocumentSet> sets = {
      {"small documents", small(60)},
      {"large ones among small ones", small(20)},
      {"empty, unopenable and unended ones", small(12)},
      {"a Ctrl-Z in the middle ones", small(12)},
      {"an uncuttable stretch in the middle one", small(10)},
  };
  for (int i = 0; i < 3; ++i)
    sets[1].docs.insert(sets[1].docs.begin() + 3 + 7 * i, awkwardDocument(rng, 1500));
  sets[2].docs.insert(sets[2].docs.begin() + 2, "");
  sets[2].docs.insert(sets[2].docs.begin() + 5, kUnopenable);
  sets[2].docs.insert(sets[2].docs.begin() + 6, "words with no line end at. The end");
  sets[2].docs.push_back(kUnopenable);
  sets[3].docs[4] += "Before it\x1a after it Zzz";
  sets[3].docs[7] += "last\x1a";
  sets[4].docs[5] += longLine + "\n" + awkwardDocument(rng, 100) + longLine;
  for (const DocumentSet& set : sets) {
    // A capacity that fills in the document after the first half.
    const std::vector<std::string> half(set.docs.begin(),
                                        set.docs.begin() + static_cast<long>(set.docs.size() / 2));
    const int middle = readMany(half, accept, INT_MAX, 1, 0, 0).listing.uniqueWords + 1;
    for (const int capacity : {INT_MAX, 2900, 40, middle}) {
      const ManyRead one = readMany(set.docs, accept, capacity, 1, 0, 0);
      if (capacity == middle) {
        ASSERT_GE(one.stoppedAt, set.docs.size() / 2) << set.name;
        ASSERT_LT(one.stoppedAt, set.docs.size() - 1) << set.name;
      }
      for (const int threads : {2, 3, 8})
        for (const std::size_t part : {64, 300, 4096})
          for (const std::size_t hold : {std::size_t{700}, std::size_t{64} << 20})
            ASSERT_EQ(readMany(set.docs, accept, capacity, threads, part, hold), one)
                << set.name << ", capacity " << capacity << ", " << threads << " threads, parts of "
                << part << ", held up to " << hold;
      // Read first as a table without a limit, and again with it where
      // the words do not fit.
      ASSERT_EQ(readMany(set.docs, accept, capacity, 3, 300, 700, nullptr, 1), one)
          << set.name << ", capacity " << capacity << ", read first without it";
    }
  }
  // On a team kept from one reading to the next, as the listing reads.
  WorkerTeam team(4);
  for (const DocumentSet& set : sets)
    EXPECT_EQ(readMany(set.docs, accept, 2900, 4, 300, 700, &team),
              readMany(set.docs, accept, 2900, 1, 0, 0))
        << set.name << " on a team";
}

// The same under today's rules, against the plain steps on one thread.
TEST(ThreadedPath, ManyDocumentsUnderTodaysRulesGiveOneReadingOfEachInTurn) {
  std::mt19937 rng(41);
  const AcceptTable accept = acceptTableWith(".-'", false);
  const auto read = [&](const std::vector<std::string>& docs, int capacity, int threads,
                        std::size_t part, std::size_t hold, WorkerTeam* team = nullptr) {
    return readMany(docs, accept, capacity, threads, part, hold, team,
                    ThreadedOptions().unlimitedFrom, true);
  };
  std::vector<std::string> docs;
  for (int i = 0; i < 30; ++i) {
    const std::string own = "w\xc3\xb6" + std::to_string(i);
    const int lines = 1 + static_cast<int>(rng() % 30);
    docs.push_back(unicodeAwkwardDocument(rng, lines) + own + "a\n" +
                   unicodeAwkwardDocument(rng, lines) + own + "b\xe2\x80\xa8" + own + "c");
  }
  docs.insert(docs.begin() + 4, unicodeAwkwardDocument(rng, 1500));
  docs.insert(docs.begin() + 7, "");
  docs.insert(docs.begin() + 9, kUnopenable);
  docs[12] += "Before it\x1a after it Zzz";  // read on past the Ctrl-Z
  const std::vector<std::string> half(docs.begin(), docs.begin() + 15);
  const int middle = read(half, INT_MAX, 1, 0, 0).listing.uniqueWords + 1;
  for (const int capacity : {INT_MAX, 40, middle}) {
    const ManyRead one = read(docs, capacity, 1, 0, 0);
    for (const int threads : {2, 8})
      for (const std::size_t part : {64, 4096})
        for (const std::size_t hold : {std::size_t{700}, std::size_t{64} << 20})
          ASSERT_EQ(read(docs, capacity, threads, part, hold), one)
              << "capacity " << capacity << ", " << threads << " threads, parts of " << part
              << ", held up to " << hold;
  }
  WorkerTeam team(4);
  EXPECT_EQ(read(docs, 2900, 4, 300, 700, &team), read(docs, 2900, 1, 0, 0)) << "on a team";
}

// The interactive road on threads against the one-thread fast road that
// the interactive program was made with: the same table, code, reader's
// notes and number of dots (one a piece), with a limited table wherever it
// fills, and the dots drawn by the reading threads, one at a time.
struct Interactive {
  testing::TableListing listing;
  std::uint64_t dots = 0;
  bool sawUtf8Letter = false;
  bool ctrlZBeforeEnd = false;
  bool ended = false;
  bool operator==(const Interactive&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Interactive& r) {
  return out << r.dots << " dots, notes " << r.sawUtf8Letter << r.ctrlZBeforeEnd << r.ended << "; "
             << r.listing;
}

TEST(ThreadedPath, TheInteractiveReadingOnThreadsKeepsTheTableAndTheDots) {
  std::mt19937 rng(31);
  const AcceptTable accept = acceptTableWith(".-'", false);
  std::string longLine;  // no place to cut: held, then read on one thread
  for (int i = 0; i < 2000; ++i) longLine += (i % 7 == 0 ? "Then. " : "x y ");
  // Rounds 6 and 7 by today's rules (the plain steps on one thread).
  for (int round = 0; round < 8; ++round) {
    const bool unicode = round >= 6;
    std::string doc = unicode ? unicodeAwkwardDocument(rng, 300)
                              : awkwardDocument(rng, 400 + static_cast<int>(rng() % 400));
    if (round == 2) doc.insert(doc.size() / 2, "Stop\x1a here");
    if (round == 4 || round == 7) doc.insert(doc.size() / 3, longLine + "\n" + longLine);
    for (const int capacity : {INT_MAX, 2900, 40, 3}) {
      const auto read = [&](int threads, std::size_t part, std::size_t hold) {
        WordPath w;
        w.acceptTable = accept;
        w.unicode = unicode;
        w.wordTable.tableCapacity = capacity;
        DocumentReader d;
        adoptDocument(d, testing::memoryDocument(doc));
        ThreadedOptions options;
        options.threads = threads;
        options.partBytes = part;
        options.holdBytes = hold;
        Interactive r;
        std::mutex drawing;  // held by the thread drawing a dot
        bool together = false;
        const auto self = std::this_thread::get_id();
        bool elsewhere = false;
        options.afterPieces = [&](std::uint64_t dots) {
          std::unique_lock<std::mutex> hold(drawing, std::try_to_lock);
          together |= !hold.owns_lock();
          elsewhere |= std::this_thread::get_id() != self;
          r.dots += dots;
        };
        const FailureCode code = analyseDocumentThreaded(w, d, options);
        EXPECT_FALSE(together) << "two threads drew dots at once";
        if (threads > 1 && part < 1000) {
          EXPECT_TRUE(elsewhere) << "the reading threads draw the dots";
        }
        r.listing = testing::listingOf(code, w.wordTable);
        r.sawUtf8Letter = d.sawUtf8Letter;
        r.ctrlZBeforeEnd = d.ctrlZBeforeEnd;
        // Whether the plain steps' reader came to the file's end after a
        // full table is nothing the program shows.
        r.ended = d.ended && !unicode;
        closeDocument(d);
        return r;
      };
      const Interactive one = read(1, 0, 0);
      if (capacity == INT_MAX) {
        ASSERT_GT(one.dots, 400u);
      }
      for (const int threads : {2, 3, 8})
        for (const std::size_t part : {64, 300, 4096})
          for (const std::size_t hold : {std::size_t{700}, std::size_t{64} << 20})
            ASSERT_EQ(read(threads, part, hold), one)
                << "round " << round << ", capacity " << capacity << ", " << threads
                << " threads, parts of " << part << ", held up to " << hold;
    }
  }
}

}  // namespace
}  // namespace lexomat
