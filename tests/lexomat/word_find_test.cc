// Finding a typed word in the results' table: the word, or else the first
// word after it in the table's order, the typed word taken in the form the
// table stores it in (a capital explained by nothing lowered, capitals
// kept). And the listing's two orders, with the position of an entry in
// each.
#include "lexomat/screens/word_find.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lexomat/screens/listing_order.h"
#include "lexomat/words/recapitalise.h"
#include "word_fixture.h"

namespace lexomat {
namespace {

// The table the results show: read, in order, capitals put back.
WordPath resultsOf(std::string_view doc, bool unicode) {
  WordPath a = testing::defaultWordPath();
  a.unicode = unicode;
  testing::analyseBytes(a, doc);
  putInOrder(a.wordTable);
  recapitalise(a.wordTable, unicode);
  return a;
}

struct FindCase {
  const char* name;
  std::string typed;
  std::string found;  // as listed; "" for none
};

void expectFinds(const WordPath& a, const std::vector<FindCase>& cases) {
  for (const FindCase& c : cases) {
    const int e = findEntry(a.wordTable, c.typed, a.unicode);
    EXPECT_EQ(e == 0 ? std::string() : a.wordTable.wordText[static_cast<std::size_t>(e)], c.found)
        << c.name;
  }
}

TEST(WordFind, ClassicRulesWordOrTheNextOne) {
  // Listed in the order of the stored forms: NASA and cat mat met on Sam sat
  // Smith the we with.
  const WordPath a = resultsOf("we met Smith and NASA.  The cat sat on the mat with Sam\n", false);
  ASSERT_EQ(a.wordTable.uniqueWords, 12);
  expectFinds(a, {
                     {"a word as listed", "cat", "cat"},
                     {"between two words", "cau", "mat"},
                     {"a prefix", "ma", "mat"},
                     {"a proper name typed with its capital", "Smith", "Smith"},
                     {"a proper name typed in lower case", "smith", "Smith"},
                     {"before a proper name", "sb", "Smith"},
                     {"a proper name at its lower-case place", "sam", "Sam"},
                     {"capitals kept", "NASA", "NASA"},
                     {"a prefix in capitals", "NAS", "NASA"},
                     {"a capital explained by nothing", "Nasa", "on"},
                     {"one capital letter", "A", "and"},
                     {"a sentence start's capital", "The", "the"},
                     {"before every word", "!", "NASA"},
                     {"the last word", "with", "with"},
                     {"past the last word", "zebra", ""},
                     {"nothing typed", "", ""},
                     {"a byte past ASCII", "\x82", ""},
                 });
}

TEST(WordFind, TodaysRulesInUtf8) {
  // Listed: ging sahen und wir zoë école Émile über.
  const WordPath a = resultsOf(
      "wir sahen \xC3\x89mile und \xC3\xBC"
      "ber \xC3\xA9"
      "cole.  Zo\xC3\xAB ging\n",
      true);
  ASSERT_EQ(a.wordTable.uniqueWords, 8);
  expectFinds(a, {
                     {"accented, as listed",
                      "\xC3\xA9"
                      "cole",
                      "\xC3\xA9"
                      "cole"},
                     {"a proper name with its capital", "\xC3\x89mile", "\xC3\x89mile"},
                     {"a proper name in lower case", "\xC3\xA9mile", "\xC3\x89mile"},
                     {"a decomposed accent is composed first", "e\xCC\x81mile", "\xC3\x89mile"},
                     {"a prefix past ASCII", "\xC3\xBC",
                      "\xC3\xBC"
                      "ber"},
                     {"the unaccented letter orders with ASCII", "ecole", "ging"},
                     {"past the last word", "\xC3\xBD", ""},
                 });
}

TEST(ListingOrder, SwitchesBackAndForthAndFindsEachEntry) {
  const WordPath a = resultsOf("b b b a c c d\n", false);  // a b c d; 1 3 2 1
  const WordTable& t = a.wordTable;
  ListingOrder o;
  auto listedWords = [&] {
    std::vector<std::string> out;
    const std::span<const int> listed = listedEntries(t, o);
    for (int p = 1; p <= t.uniqueWords; ++p)
      out.emplace_back(t.wordText[static_cast<std::size_t>(listed[p])]);
    return out;
  };
  EXPECT_EQ(listedWords(), (std::vector<std::string>{"a", "b", "c", "d"}));
  switchOrder(t, o);
  EXPECT_EQ(o.order, WordOrder::frequency);
  EXPECT_EQ(listedWords(), (std::vector<std::string>{"b", "c", "a", "d"}));
  for (int p = 1; p <= t.uniqueWords; ++p)
    EXPECT_EQ(positionOf(listedEntries(t, o), t.uniqueWords, listedEntries(t, o)[p]), p);
  EXPECT_EQ(positionOf(listedEntries(t, o), t.uniqueWords, 0), 0);
  EXPECT_EQ(positionOf(listedEntries(t, o), t.uniqueWords, 99), 0);
  switchOrder(t, o);
  EXPECT_EQ(o.order, WordOrder::alphabetical);
  EXPECT_EQ(listedWords(), (std::vector<std::string>{"a", "b", "c", "d"}));
  switchOrder(t, o);  // the frequency order made once is used again
  EXPECT_EQ(listedWords(), (std::vector<std::string>{"b", "c", "a", "d"}));
}

}  // namespace
}  // namespace lexomat
