// The words of scripts written without spaces under today's rules
// (--unicode): which tokens are cut at ICU's word boundaries, and what the
// parts become. Dictionary output differs between ICU versions, so the
// expectations are either cases every version gives alike or ICU's own
// boundaries, asked for here at run time.
#include "lexomat/words/word_break.h"

#include <gtest/gtest.h>
#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "lexomat/words/recapitalise.h"
#include "word_fixture.h"

namespace lexomat {
namespace {

// The listed words of a document read by today's rules, with frequencies.
std::map<std::string, std::uint64_t> listed(std::string_view doc) {
  WordPath a = testing::defaultWordPath();
  a.unicode = true;
  testing::analyseBytes(a, doc);
  putInOrder(a.wordTable);
  recapitalise(a.wordTable, true);
  std::map<std::string, std::uint64_t> out;
  for (int p = 1; p <= a.wordTable.uniqueWords; ++p)
    out[std::string(wordAt(a.wordTable, p))] = a.wordTable.wordFreq[a.wordTable.alphaOrder[p]];
  return out;
}

std::map<std::string, std::uint64_t> once(const std::vector<std::string>& words) {
  std::map<std::string, std::uint64_t> out;
  for (const std::string& w : words) ++out[w];
  return out;
}

TEST(WordBreak, TokensOfScriptsWrittenWithoutSpaces) {
  // Each document's first word is "x", so that the words under test stand
  // inside a sentence. Cases every ICU cuts alike.
  struct Case {
    const char* name;
    std::string doc;
    std::map<std::string, std::uint64_t> words;
  };
  const Case cases[] = {
      {"Japanese", "x \u6771\u4eac\u306f\u65e5\u672c\u306e\u9996\u90fd\u3067\u3059\n",
       once({"x", "\u6771\u4eac", "\u306f", "\u65e5\u672c", "\u306e", "\u9996\u90fd",
             "\u3067\u3059"})},
      {"Thai", "x \u0e2a\u0e27\u0e31\u0e2a\u0e14\u0e35\u0e04\u0e23\u0e31\u0e1a\n",
       once({"x", "\u0e2a\u0e27\u0e31\u0e2a\u0e14\u0e35", "\u0e04\u0e23\u0e31\u0e1a"})},
      {"Latin beside Han, a comma between Han",
       "x Tokyo\u6771\u4eac \u6771\u4eac\u3001Tokyo\n",
       {{"x", 1}, {"Tokyo", 2}, {"\u6771\u4eac", 2}}},
      // Tokens without such a letter are left whole, whatever ICU would
      // make of them.
      {"other tokens whole",
       "x x-ray don't \ud55c\uad6d\uc5b4\ub294 caf\u00e9.com\n",
       {{"x", 1},
        {"x-ray", 1},
        {"don't", 1},
        {"\ud55c\uad6d\uc5b4\ub294", 1},
        {"caf\u00e9.com", 1}}},
      // The line's first word is the first part; a part after it stands
      // as a word inside the line, its capital its own.
      {"the line's first word", "\u6771\u4eac\u306fTokyo\n",
       once({"Tokyo", "\u306f", "\u6771\u4eac"})},
  };
  for (const Case& c : cases) EXPECT_EQ(listed(c.doc), c.words) << c.name;
}

TEST(WordBreak, LettersThatCallForTheIterator) {
  // By Script_Extensions: the prolonged sound mark and the iteration marks
  // count with their scripts' letters; punctuation, other scripts and
  // invalid bytes do not.
  const struct {
    const char* text;
    bool holds;
  } cases[] = {
      {"\u30fc", true},        {"\u3005", true},    {"\u309d", true},        {"\u30fd", true},
      {"\u0e01", true},        {"\u0ea5", true},    {"\u1780", true},        {"\u1000", true},
      {"\U0002000B", true},    {"abc\u3042", true}, {"abc", false},          {"caf\u00e9", false},
      {"\ud55c", false},       {"\u20ac", false},   {"\u3002\u3001", false}, {"\xe6\x9d", false},
      {"\u0391\u03b8", false}, {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(holdsUnspacedLetter(c.text), c.holds) << c.text;
}

// The words ICU's own iterator finds in a token: its segments that hold a
// letter, a mark or a digit, with anything else stripped from their ends.
std::vector<std::string> icuParts(const std::string& token) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> it(
      icu::BreakIterator::createWordInstance(icu::Locale::getRoot(), status));
  EXPECT_TRUE(U_SUCCESS(status));
  const icu::UnicodeString text = icu::UnicodeString::fromUTF8(token);
  it->setText(text);
  std::vector<std::string> out;
  for (int32_t from = it->first(), to = it->next(); to != icu::BreakIterator::DONE;
       from = to, to = it->next()) {
    int32_t b = from;
    int32_t e = to;
    // Letters, marks and digits stay at a word's ends.
    auto keep = [&](int32_t i) {
      return (U_GET_GC_MASK(text.char32At(i)) & (U_GC_L_MASK | U_GC_M_MASK | U_GC_ND_MASK)) != 0;
    };
    while (b < e && !keep(b)) b = text.moveIndex32(b, 1);
    while (e > b && !keep(text.moveIndex32(e, -1))) e = text.moveIndex32(e, -1);
    if (b == e) continue;
    std::string part;
    text.tempSubStringBetween(b, e).toUTF8String(part);
    out.push_back(part);
  }
  return out;
}

TEST(WordBreak, PartsAreThoseOfTheSameIcu) {
  // Sentences of each script, a line each; the listing holds exactly the
  // parts this ICU finds in each blank-separated token.
  const std::vector<std::string> lines = {
      "\u79c1\u306f\u30b3\u30fc\u30d2\u30fc\u3092\u98f2\u307f\u307e\u3059\u3002",
      "\u6211\u4eec\u5728\u5317\u4eac\u5927\u5b66\u5b66\u4e60\u4e2d\u6587",
      "\u0e09\u0e31\u0e19\u0e0a\u0e2d\u0e1a\u0e01\u0e34\u0e19\u0e02\u0e49\u0e32\u0e27",
      "\u0e9e\u0eb2\u0eaa\u0eb2\u0ea5\u0eb2\u0ea7",
      "\u1797\u17b6\u179f\u17b6\u1781\u17d2\u1798\u17c2\u179a",
      "\u1019\u103c\u1014\u103a\u1019\u102c\u1018\u102c\u101e\u102c",
      "\u4eba\u3005\u306f\u5c71\u3092\u898b\u305f \u30c6\u30ec\u30d3\u30fc\u756a\u7d44",
  };
  std::string doc = "x\n";
  std::map<std::string, std::uint64_t> expected{{"x", 1}};
  for (const std::string& line : lines) {
    doc += line + "\n";
    std::istringstream tokens(line);
    for (std::string token; tokens >> token;)
      for (const std::string& part : icuParts(token)) ++expected[part];
  }
  EXPECT_EQ(listed(doc), expected);
}

TEST(WordBreak, BoundariesAreByteOffsetsOfTheWholeText) {
  std::vector<std::size_t> bounds;
  const std::string text = "\u6771\u4eac\u306f";
  wordBoundaries(text, bounds);
  ASSERT_GE(bounds.size(), 2u);
  EXPECT_EQ(bounds.front(), 0u);
  EXPECT_EQ(bounds.back(), text.size());
  for (std::size_t i = 1; i < bounds.size(); ++i) EXPECT_LT(bounds[i - 1], bounds[i]);
  // Invalid bytes inside are passed over, never split.
  wordBoundaries("\u6771\xff\xe6\x9d\u4eac", bounds);
  EXPECT_EQ(bounds.front(), 0u);
  EXPECT_EQ(bounds.back(), 9u);
}

}  // namespace
}  // namespace lexomat
