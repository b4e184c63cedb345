// Lines longer than a piece: their words, case states and order are those
// of the same line read unbroken, on every road (the plain steps, the fast
// road with blocks cut anywhere, the threaded reading, the interactive
// program's road with its dots, and today's rules); no word is joined over
// a piece's end or a line end.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "lexomat/words/fast_word_path.h"
#include "table_listing.h"

namespace lexomat {
namespace {

using testing::acceptTableWith;
using testing::fastListing;
using testing::plainListing;
using testing::TableListing;
using testing::threadedListing;

// The words and their frequencies, without the case states.
std::vector<std::pair<std::string, std::uint64_t>> wordsOf(const TableListing& l) {
  std::vector<std::pair<std::string, std::uint64_t>> out;
  for (const auto& [w, f, c] : l.entries) out.emplace_back(w, f);
  return out;
}

// The document read by the interactive program's road, fast or plain, and
// the dots it drew.
TableListing interactiveListing(std::string_view doc, const AcceptTable& accept, int capacity,
                                bool fast, int& dots) {
  WordPath w;
  w.acceptTable = accept;
  w.wordTable.tableCapacity = capacity;
  DocumentReader reader;
  adoptDocument(reader, testing::memoryDocument(doc));
  const auto dot = [&dots] { ++dots; };
  const FailureCode code =
      fast ? analyseDocumentFast(w, reader, dot) : analyseDocument(w, reader, dot);
  closeDocument(reader);
  return testing::listingOf(code, w.wordTable);
}

TableListing unicodeListing(std::string_view doc, const AcceptTable& accept) {
  WordPath w;
  w.acceptTable = accept;
  w.unicode = true;
  w.wordTable.tableCapacity = INT_MAX;
  DocumentReader reader;
  adoptDocument(reader, testing::memoryDocument(doc));
  const FailureCode code = analyseDocument(w, reader);
  closeDocument(reader);
  return testing::listingOf(code, w.wordTable);
}

// Every classic road gives the plain steps' table; the interactive road
// its dots too.
void expectEveryRoadAgrees(const std::string& doc, const AcceptTable& accept, int capacity,
                           const std::string& name) {
  const TableListing plain = plainListing(doc, accept, capacity);
  EXPECT_EQ(fastListing(doc, accept, capacity), plain) << name;
  std::vector<std::size_t> cuts;
  for (std::size_t at = 97; at < doc.size(); at += 131) cuts.push_back(at);
  EXPECT_EQ(fastListing(doc, accept, capacity, cuts), plain) << name << ", blocks cut";
  for (const std::size_t part : {std::size_t{64}, std::size_t{700}})
    EXPECT_EQ(threadedListing(doc, accept, capacity, 3, part), plain) << name << ", parts " << part;
  int plainDots = 0;
  int fastDots = 0;
  const TableListing slow = interactiveListing(doc, accept, capacity, false, plainDots);
  EXPECT_EQ(interactiveListing(doc, accept, capacity, true, fastDots), slow) << name;
  EXPECT_EQ(fastDots, plainDots) << name;
}

// The text with every blank a line end: the same words, whatever the rules
// do with the lines' first words and sentence marks (unless a mark's
// character is chosen).
std::string blanksAsLineEnds(std::string text) {
  for (char& c : text)
    if (c == ' ') c = '\n';
  return text;
}

std::vector<std::string> longLineCases() {
  std::vector<std::string> lines;
  for (const std::size_t n : {250, 252, 253, 254, 255, 256, 257, 258, 508, 509, 510, 511, 512}) {
    const std::string letters(n, 'a');
    for (const char* tail : {"--b", "...b", ". b", ".  B c", "?  B c", "!  b c", "---b", "....b"})
      lines.push_back(letters + tail);
    lines.push_back("x " + letters + "--b c");  // a cut word inside a line
    lines.push_back(letters);                   // no blank at all
    lines.push_back(letters + std::string(n, 'b'));
  }
  // Sentence marks at every offset around the first and second piece's end.
  for (std::size_t at = 245; at < 265; ++at)
    for (const std::size_t second : {0, 255}) {
      std::string line;
      while (line.size() < at + second) line += "word ";
      line.resize(at + second);
      lines.push_back(line + ".  Next word then?  Other one!  Last");
      lines.push_back(line + "end.  (Quoted) word");
    }
  // The one-paragraph lines: dashes and ellipses past 255.
  std::string dogs;
  for (int i = 0; i < 60; ++i) dogs += "dog--";
  for (int i = 0; i < 60; ++i) dogs += "cat...";
  lines.push_back(dogs);
  lines.push_back(std::string(252, 'a') + "--beta and more");
  return lines;
}

TEST(LongLines, WordsAreThoseOfTheTextCutIntoShortLines) {
  const AcceptTable plainChoice = acceptTableWith("", false);
  // A chosen mark character would stay on a word at a line's end but leave
  // it with the mark: the marks are not chosen here.
  const AcceptTable punctuation = acceptTableWith("-'\"(),;", false);
  for (const char* end : {"\n", "\r", "\r\n"}) {
    for (const std::string& line : longLineCases()) {
      const std::string doc = "Before it.\n" + line + end + "after it" + end;
      for (const AcceptTable* accept : {&plainChoice, &punctuation}) {
        const TableListing whole = plainListing(doc, *accept, INT_MAX);
        EXPECT_EQ(wordsOf(whole), wordsOf(plainListing(blanksAsLineEnds(doc), *accept, INT_MAX)))
            << line;
        // Today's rules: one blank after a mark is one too, the words are
        // the same.
        EXPECT_EQ(wordsOf(unicodeListing(doc, *accept)),
                  wordsOf(unicodeListing(blanksAsLineEnds(doc), *accept)))
            << line;
        // Every road, for one choice a line end.
        if ((accept == &punctuation) == (std::string_view(end) == "\r"))
          expectEveryRoadAgrees(doc, *accept, INT_MAX,
                                line.substr(0, 20) + "..." + line.substr(line.size() - 10));
      }
    }
  }
}

TEST(LongLines, TheStatesOfALineDoNotDependOnWhereItsPiecesEnd) {
  // A long first word pushes the rest of the line past one piece's end or
  // two: the other words, their states and their order stay as they are
  // after a short first word.
  const std::vector<std::string> tails = {
      " said.  Then the end",         " went on?  Yes!  Paris called", " x.  (The quoted one) went",
      " and Rome--the city...  Then", " NASA.  NASA said so.  Then",   " ends.  ",
  };
  for (const std::string& tail : tails) {
    const auto restOf = [&](std::size_t n) {
      WordPath a = testing::defaultWordPath();
      std::string line = std::string(n, 'q') + tail;
      EXPECT_EQ(processLine(a, line), kNoFailure);
      std::vector<testing::Entry> rest;
      for (const testing::Entry& e : testing::entries(a))
        if (e.first[0] != 'q') rest.push_back(e);
      return rest;
    };
    const auto reference = restOf(3);
    for (const std::size_t n : {240, 250, 253, 254, 255, 256, 300, 500, 509, 510, 511})
      EXPECT_EQ(restOf(n), reference) << n << tail;
  }
}

TEST(LongLines, ALineOfExactlyAPieceEndsItsLastWord) {
  // "abc" at the end of a line of 255 characters and "def" at the start of
  // the next are two words, on every road.
  const std::string line = std::string(251, 'q') + " abc";
  ASSERT_EQ(line.size(), 255u);
  const AcceptTable accept = acceptTableWith("", false);
  for (const char* end : {"\n", "\r", "\r\n"}) {
    const std::string doc = line + end + "def ghi" + end;
    const TableListing plain = plainListing(doc, accept, INT_MAX);
    EXPECT_EQ(wordsOf(plain), (std::vector<std::pair<std::string, std::uint64_t>>{
                                  {"abc", 1}, {"def", 1}, {"ghi", 1}, {std::string(251, 'q'), 1}}));
    expectEveryRoadAgrees(doc, accept, INT_MAX, "255 then def");
  }
}

TEST(LongLines, AUtf8LetterAcrossAPieceEndIsNoted) {
  // The note that the classic rules met a UTF-8 letter is made on the
  // whole line: a letter that a piece's end cuts counts on every road.
  const AcceptTable accept = acceptTableWith("", false);
  for (const std::size_t before : {253, 254, 508, 509}) {
    const std::string doc = std::string(before, 'a') + "\xc3\xa9t\xc3\xa9 x\n";
    const TableListing plain = plainListing(doc, accept, INT_MAX);
    EXPECT_TRUE(plain.sawUtf8Letter) << before;
    expectEveryRoadAgrees(doc, accept, INT_MAX, "letter after " + std::to_string(before));
  }
}

TEST(LongLines, ATableThatFillsInsideALongLineStopsAtTheSameWord) {
  std::string line;
  for (int i = 0; line.size() < 3000; ++i)
    line += "w" + std::to_string(i) + (i % 9 == 0 ? ".  " : i % 13 == 0 ? "--" : " ");
  const std::string doc = "first line here\n" + line + "\nlast line\n";
  const AcceptTable accept = acceptTableWith(".-", false);
  for (const int capacity : {2, 40, 150, 300, 2900}) {
    expectEveryRoadAgrees(doc, accept, capacity, "capacity " + std::to_string(capacity));
  }
}

// A line past kWindowBytes: read in windows cut at blanks, each word whole,
// the windows the same on every road.
TEST(LongLines, ALinePastAWindowKeepsEveryWordWhole) {
  std::string line;
  for (int i = 0; line.size() < 2 * kWindowBytes + 5000; ++i) {
    line += "Word" + std::to_string(i % 5000);
    line += i % 11 == 0 ? ".  " : i % 17 == 0 ? "--" : " ";
    if (i % 40000 == 0) line += std::string(3000, 'z') + " ";  // a long word somewhere
  }
  const std::string doc = "A start.\n" + line + "\nand after\n";
  const AcceptTable accept = acceptTableWith("-,", false);
  const TableListing plain = plainListing(doc, accept, INT_MAX);
  EXPECT_EQ(wordsOf(plain), wordsOf(plainListing(blanksAsLineEnds(doc), accept, INT_MAX)));
  EXPECT_EQ(fastListing(doc, accept, INT_MAX), plain);
  std::vector<std::size_t> cuts;
  for (std::size_t at = 1000; at < doc.size(); at += 300007) cuts.push_back(at);
  EXPECT_EQ(fastListing(doc, accept, INT_MAX, cuts), plain);
  EXPECT_EQ(threadedListing(doc, accept, INT_MAX, 3, 1 << 16), plain);
  int plainDots = 0;
  int fastDots = 0;
  const TableListing slow = interactiveListing(doc, accept, INT_MAX, false, plainDots);
  EXPECT_EQ(interactiveListing(doc, accept, INT_MAX, true, fastDots), slow);
  EXPECT_EQ(fastDots, plainDots);
  EXPECT_EQ(static_cast<std::size_t>(plainDots), 1 + line.size() / kPieceLimit + 1 + 1);
}

}  // namespace
}  // namespace lexomat
