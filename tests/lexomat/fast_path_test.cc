// The fast road to the word table against the plain one: the same entries,
// frequencies, case states, totals and table-full cut, whatever the
// document, the choices, the capacity and where the blocks are cut.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "lexomat/words/fast_word_path.h"
#include "random_document.h"
#include "table_listing.h"

namespace lexomat {
namespace {

using testing::acceptTableWith;
using testing::fastListing;
using testing::plainListing;

struct Choices {
  const char* name;
  const char* chosen;
  bool excludeDigits;
};

const Choices kChoices[] = {
    {"default", "", false},
    {"no digits", "", true},
    {"punctuation", ".-'\"()[]?!,;:", false},
    {"all special", "!\"&'()*+,-./:;<=>?@[\\]^_`{|}~", true},
};

// Documents where the reading state is easy to get wrong.
const std::vector<std::string>& adversarialDocuments() {
  static const std::vector<std::string> docs = [] {
    std::vector<std::string> d;
    const std::string line255 = std::string(200, 'a') + " " + std::string(54, 'b');
    d.push_back(line255 + "\r\n" + line255 + "\ncontinued here.  The end\n");
    d.push_back(std::string(1000, 'x') + "\nshort\n" + std::string(600, 'y'));
    d.push_back(std::string(254, 'c') + " \rThe next.  Line\n\n\nhere");
    d.push_back("Mark at the end.  \nNext line.  \r\nAnd?  \n!  Bang  \n");
    d.push_back("before\x1a after the Ctrl-Z is not read");
    d.push_back("at the end\x1a");
    d.push_back(
        "caf\xc3\xa9 au lait, \xe2\x82\xac"
        "5 and na\xc3\xafve\x1a caf\xc3\xa9");
    d.push_back("no letter but a sign \xe2\x82\xac and a bad byte \xff");
    d.push_back("mixed\r\nline\rends\n\rand\n\r\r\nmore");
    d.push_back(std::string("nul\0s in\0 words\0\0\0here", 22));
    d.push_back("dashes--and...ellipses---then....  Sentence.  Starts?  Here!  Now");
    d.push_back("So...  Then x.  (The y.--  z..  .  .  Q");
    d.push_back("?.  x  y.  A  B!  ?  .  c");
    d.push_back("a?.  x  y !.  Q  r");  // a joint makes the only "?  " and "!  "
    // Taking a sentence start out joins what was before and after it.
    d.push_back("a..  Foo  bar.  Baz");        // into ".  bar"
    d.push_back("a. .  Foo bar and more");     // into ".  bar"
    d.push_back("x ?  Foo bar.  Baz ?  Qux");  // a blank before the mark, no joint
    d.push_back(".  Sharedbeginningwordlong tail ?.  Q  r.  S");  // given back: a long word
    d.push_back("a?  ((.  D e");            // the '?' word is found past the run the '.' took
    d.push_back("x.  ((The y.  ,,  z!  ");  // stripped before the word, none after
    // Marks and words across the 64-character steps of the piece's sets.
    std::string steps;
    for (int i = 0; i < 62; ++i) steps += i % 9 == 8 ? ' ' : 'k';
    d.push_back(steps + ".  Across the step" + steps + "?  " + steps + "Again!  Z\n");
    d.push_back(std::string(252, 'm') + ".  Next\n" + std::string(251, 'n') + " x.  Y\n");
    // Lines whose first word a sentence mark takes, short and long.
    d.push_back("<!-- x creative\n... x creative\n.  x said.  y\n!  Foo bar Baz\n");
    d.push_back("?  foo.  bar baz\n,.  Foo bar\n--  .  x y\n.  NASA said\n");
    d.push_back(std::string(300, 'k') + ".  x said.  y\n.  " + std::string(300, 'k') +
                " Foo.  Bar\n!  " + std::string(600, 'j') + "?  A.  b\n");
    // A later kind of mark whose token runs from stripped bytes over the
    // blank an earlier token left to the next word: that word stands after
    // the earlier one, which stays the line's first. In place, in a copy
    // (a dash), across two taken runs, and in a line longer than a piece.
    d.push_back("?  \xfc\xfc.  one two\n?  \xfc\xfc.  one two--three\n");
    d.push_back("!  \xfc.  one \"?  quoted\" abc\n");
    d.push_back("!  \xfc\xfc.  \xfc#it ended.  The end?  . Rome\r\nx\r");
    d.push_back("?  " + std::string(300, '\xfc') + ".  one two\n");
    std::string longWord(700, 'w');
    d.push_back("The " + longWord + " word, " + longWord.substr(0, 17) + " and " +
                longWord.substr(0, 16) + "\n" + std::string(255, 'z') + "\r\n");
    return d;
  }();
  return docs;
}

TEST(FastPath, AgreesWithThePlainStepsOnAdversarialDocuments) {
  for (const Choices& c : kChoices) {
    const AcceptTable accept = acceptTableWith(c.chosen, c.excludeDigits);
    for (const std::string& doc : adversarialDocuments()) {
      for (const int capacity : {2900, 3, 1}) {
        const auto plain = plainListing(doc, accept, capacity);
        EXPECT_EQ(fastListing(doc, accept, capacity), plain)
            << c.name << ", capacity " << capacity << ", document: " << doc;
        // Cut into blocks at every position of the first 300 bytes.
        for (std::size_t cut = 1; cut < doc.size() && cut < 300; cut += 7)
          ASSERT_EQ(fastListing(doc, accept, capacity, {cut, cut + 1, cut + 256}), plain)
              << c.name << ", cut at " << cut << ", document: " << doc;
      }
    }
  }
}

// Lines made mostly of sentence marks, blanks, capitals and punctuation,
// of every length up to past a piece: the marks' order, the joints their
// words leave, and the words found where the piece lies or in a copy.
TEST(FastPath, AgreesWithThePlainStepsAroundSentenceMarks) {
  static const std::vector<std::string> bits = {
      "a",  "Bc", "DEF", "ghi", ".",  "?",   "!",   " ",   " ",
      "  ", "(",  ",",   "--",  "..", ".  ", "?  ", "!  ", "Sharedbeginningword",
      "x"};
  std::mt19937 rng(31);
  for (int round = 0; round < 400; ++round) {
    std::string doc;
    for (int line = 0; line < 6; ++line) {
      const std::size_t length = 1 + rng() % 300;
      std::string text;
      while (text.size() < length) text += bits[rng() % bits.size()];
      doc += text.substr(0, length) + (rng() % 4 == 0 ? "\r\n" : "\n");
    }
    const Choices& c = kChoices[round % 4];
    const AcceptTable accept = acceptTableWith(c.chosen, c.excludeDigits);
    const int capacity = round % 5 == 0 ? 1 + static_cast<int>(rng() % 8) : 2900;
    const auto plain = plainListing(doc, accept, capacity);
    ASSERT_EQ(fastListing(doc, accept, capacity), plain) << c.name << ", document: " << doc;
    const std::size_t cut = rng() % doc.size();
    ASSERT_EQ(fastListing(doc, accept, capacity, {cut}), plain)
        << c.name << ", cut at " << cut << ", document: " << doc;
  }
}

TEST(FastPath, AgreesWithThePlainStepsOnRandomDocuments) {
  std::mt19937 rng(12);
  for (int round = 0; round < 60; ++round) {
    testing::DocumentShape shape;
    shape.vocabulary = 50 + static_cast<int>(rng() % 400);
    shape.words = 200 + static_cast<int>(rng() % 3000);
    shape.oddBytes = round % 2 == 1;
    shape.longLineOneIn = 2 + static_cast<int>(rng() % 8);
    const std::string doc = testing::randomDocument(rng, shape);
    const Choices& c = kChoices[round % 4];
    const AcceptTable accept = acceptTableWith(c.chosen, c.excludeDigits);
    const int capacity = round % 3 == 0 ? 1 + static_cast<int>(rng() % 200) : 2900;
    std::vector<std::size_t> cuts;
    for (std::size_t at = rng() % 300; at < doc.size(); at += 1 + rng() % 2000) cuts.push_back(at);
    const auto plain = plainListing(doc, accept, capacity);
    EXPECT_EQ(plainListing(doc, accept, capacity, TableSearch::hashed), plain);
    EXPECT_EQ(fastListing(doc, accept, capacity), plain) << "round " << round;
    EXPECT_EQ(fastListing(doc, accept, capacity, cuts), plain) << "round " << round;
  }
}

}  // namespace
}  // namespace lexomat

namespace lexomat {
namespace {

// The interactive program's fast road against its plain one: the same
// table, code and dots, on the design's bisection table and smaller ones.
struct Interactive {
  testing::TableListing listing;
  int dots = 0;
};

Interactive interactiveRun(std::string_view doc, const AcceptTable& accept, int capacity,
                           bool fast) {
  WordPath w;
  w.acceptTable = accept;
  w.wordTable.tableCapacity = capacity;
  DocumentReader document;
  adoptDocument(document, testing::memoryDocument(doc));
  Interactive run;
  const auto dot = [&run] { ++run.dots; };
  const FailureCode code =
      fast ? analyseDocumentFast(w, document, dot) : analyseDocument(w, document, dot);
  closeDocument(document);
  run.listing = testing::listingOf(code, w.wordTable);
  run.listing.sawUtf8Letter = document.sawUtf8Letter;
  run.listing.ctrlZBeforeEnd = document.ctrlZBeforeEnd;
  return run;
}

TEST(FastPath, TheInteractiveProgramGetsTheSameTableAndDots) {
  std::mt19937 rng(5);
  std::vector<std::string> docs = adversarialDocuments();
  for (int i = 0; i < 20; ++i) {
    testing::DocumentShape shape;
    shape.words = 500 + static_cast<int>(rng() % 4000);
    shape.oddBytes = i % 2 == 0;
    docs.push_back(testing::randomDocument(rng, shape));
  }
  const AcceptTable accept = acceptTableWith("'-.", false);
  for (const std::string& doc : docs)
    for (const int capacity : {kDefaultTableCapacity, 40, 1}) {
      const Interactive plain = interactiveRun(doc, accept, capacity, false);
      const Interactive fast = interactiveRun(doc, accept, capacity, true);
      EXPECT_EQ(fast.listing, plain.listing)
          << "capacity " << capacity << ": " << doc.substr(0, 80);
      EXPECT_EQ(fast.dots, plain.dots) << "capacity " << capacity << ": " << doc.substr(0, 80);
    }
}

}  // namespace
}  // namespace lexomat
