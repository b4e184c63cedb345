// Today's text rules (--unicode): documents written in UTF-8, through the
// word path with the analyser's bisection table, through the hashed table of
// the listing for scripts, and on the interactive listing of the headless
// console. The classic rules' answer for the same text stands beside where
// it shows what the rules change.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/utf8.h"
#include "console/char_width.h"
#include "console/cp437.h"
#include "lexomat/screens/listing_layout.h"
#include "lexomat/screens/results.h"
#include "lexomat/words/recapitalise.h"
#include "lexomat/words/unicode_text.h"
#include "screen_fixture.h"
#include "unicode_listing.h"
#include "word_fixture.h"

namespace lexomat {
namespace {

struct Listed {
  std::uint64_t freq;
  std::string word;
  bool operator==(const Listed&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Listed& l) {
  return out << l.freq << " " << l.word;
}

// The listing of a document read with the given rules and table.
std::vector<Listed> listingOf(std::string_view doc, bool unicode,
                              TableSearch search = TableSearch::bisection,
                              bool excludeDigits = false) {
  WordPath a = testing::defaultWordPath(excludeDigits);
  a.unicode = unicode;
  a.wordTable.search = search;
  testing::analyseBytes(a, doc);
  putInOrder(a.wordTable);
  recapitalise(a.wordTable, unicode);
  std::vector<Listed> out;
  for (int p = 1; p <= a.wordTable.uniqueWords; ++p)
    out.push_back(
        {a.wordTable.wordFreq[a.wordTable.alphaOrder[p]], std::string(wordAt(a.wordTable, p))});
  return out;
}

std::vector<Listed> once(const std::vector<std::string>& words) {
  std::vector<Listed> out;
  for (const std::string& w : words) out.push_back({1, w});
  return out;
}

struct UnicodeCase {
  const char* name;
  std::string doc;
  std::vector<Listed> listed;  // by today's rules, in listing order
};

// Each document's first word is "x", which the first-word rule makes
// undecided, so that the words under test stand inside a sentence.
const std::vector<UnicodeCase>& unicodeCases() {
  static const std::vector<UnicodeCase> cases = {
      {"accented Latin", "x caf\u00e9 \u00c9cole na\u00efve\n",
       once({"caf\u00e9", "na\u00efve", "x", "\u00c9cole"})},
      {"Greek", "x \u0391\u03b8\u03ae\u03bd\u03b1 \u03b5\u03af\u03bd\u03b1\u03b9\n",
       once({"x", "\u0391\u03b8\u03ae\u03bd\u03b1", "\u03b5\u03af\u03bd\u03b1\u03b9"})},
      {"Cyrillic",
       "x \u041c\u043e\u0441\u043a\u0432\u0430 \u0441\u0442\u043e\u043b\u0438\u0446\u0430\n",
       once({"x", "\u041c\u043e\u0441\u043a\u0432\u0430",
             "\u0441\u0442\u043e\u043b\u0438\u0446\u0430"})},
      {"CJK", "x \u6771\u4eac \u306f\n", once({"x", "\u306f", "\u6771\u4eac"})},
      {"combining marks, NFD and NFC",
       "x cafe\u0301 caf\u00e9 e\u0301\n",
       {{2, "caf\u00e9"}, {1, "x"}, {1, "\u00e9"}}},
      {"curly apostrophes and quotes",
       "x don\u2019t don't \u2018quoted\u2019 \u201cyes\u201d\n",
       {{2, "don't"}, {1, "quoted"}, {1, "x"}, {1, "yes"}}},
      {"dashes", "x well\u2014known a\u2013b c\u2010d\n",
       once({"a-b", "c-d", "known", "well", "x"})},
      {"ellipsis", "x wait\u2026 what\n", once({"wait", "what", "x"})},
      {"NBSP, tab and other white space", "x a\u00a0b c\td e\u2003f\n",
       once({"a", "b", "c", "d", "e", "f", "x"})},
      {"one blank after a sentence mark", "x It ended. The end\n",
       once({"end", "ended", "It", "the", "x"})},
      // (a Hangul word, which no word boundary cuts: written with spaces)
      {"other sentence terminals", "x \ub05d\u3002 Tokyo\n", once({"tokyo", "x", "\ub05d"})},
      {"invalid bytes",
       "x ab\xff"
       "cd \xff \xc3\n",
       once({"ab\xff"
             "cd",
             "x"})},
      {"capitals of other scripts", "x \u00c9lan \u00c9LAN \u01c5emal\n",
       once({"x", "\u00c9LAN", "\u00c9lan", "\u01c5emal"})},
      {"line ends U+0085, U+2028, U+2029",
       "x one\u2028Two x\u2029Three x\xc2\x85"
       "Four\n",
       {{1, "four"}, {1, "one"}, {1, "three"}, {1, "two"}, {3, "x"}}},
      {"Ctrl-Z is an ordinary character", "x a \x1a c\n", once({"a", "c", "x"})},
      {"digits of other scripts", "x \u0661\u0662\u0663 abc\n",
       once({"abc", "x", "\u0661\u0662\u0663"})},
  };
  return cases;
}

TEST(UnicodeRules, WordsAReaderSees) {
  for (const UnicodeCase& c : unicodeCases()) EXPECT_EQ(listingOf(c.doc, true), c.listed) << c.name;
}

TEST(UnicodeRules, HashedTableOfTheListingForScriptsAgrees) {
  for (const UnicodeCase& c : unicodeCases())
    EXPECT_EQ(listingOf(c.doc, true, TableSearch::hashed), c.listed) << c.name;
}

TEST(UnicodeRules, WhatTheClassicRulesGiveForTheSameText) {
  // Bytes above 127 are never acceptable at an end; one blank is no
  // sentence mark; a tab sits inside a word; a Ctrl-Z ends the document.
  EXPECT_EQ(listingOf("x caf\u00e9 \u00c9cole\n", false), once({"caf", "cole", "x"}));
  EXPECT_EQ(listingOf("x It ended. The end\n", false), once({"end", "ended", "It", "The", "x"}));
  EXPECT_EQ(listingOf("x c\td\n", false), once({"c\td", "x"}));
  EXPECT_EQ(listingOf("x a \x1a c\n", false), once({"a", "x"}));
}

TEST(UnicodeRules, DigitsAnswerCoversEveryScript) {
  EXPECT_EQ(listingOf("x \u0661\u0662\u0663 a7\n", true, TableSearch::bisection, true),
            once({"a", "x"}));
}

TEST(UnicodeRules, APieceHoldsTwoHundredFiftyFiveCharacters) {
  // 300 two-byte letters with no blank: a piece of 255 characters (510
  // bytes), held back and joined with the remaining 45.
  std::string word;
  for (int i = 0; i < 300; ++i) word += "\u00e9";
  WordPath a = testing::defaultWordPath();
  a.unicode = true;
  const testing::DocumentRun run = testing::analyseBytes(a, "x " + word + "\n");
  EXPECT_EQ(run.pieces, 2);
  ASSERT_EQ(a.wordTable.uniqueWords, 2);
  EXPECT_EQ(wordAt(a.wordTable, 2), word);
  // Four-byte characters: 255 of them make a full piece too.
  std::string wide;
  for (int i = 0; i < 255; ++i) wide += "\U0001F600";
  WordPath b = testing::defaultWordPath();
  b.unicode = true;
  EXPECT_EQ(testing::analyseBytes(b, wide + "z\n").pieces, 2);
}

TEST(UnicodeRules, CharactersCutByTheReadersBlocks) {
  // Every block boundary, through a multi-byte character's bytes too.
  const std::string doc = "x \u00e9t\u00e9 \u6771\u4eac \U0001F600a\u2028b\n";
  WordPath whole = testing::defaultWordPath();
  whole.unicode = true;
  testing::analyseBytes(whole, doc);
  for (std::size_t block = 1; block <= 5; ++block) {
    WordPath a = testing::defaultWordPath();
    a.unicode = true;
    testing::analyseBytes(a, doc, block);
    EXPECT_EQ(testing::entries(a), testing::entries(whole)) << "blocks of " << block;
  }
}

TEST(UnicodeRules, NulsInsideACharacterAreDroppedFirst) {
  // A NUL between the bytes of a character is dropped before the text is
  // decoded: the character stands whole, a line end ends the line, however
  // the pieces and the reader's blocks cut it. Each document reads as the
  // same text without its NULs.
  const std::string xs(253, 'x');  // the next character starts a piece's last two
  const std::string nul(1, '\0');
  struct Case {
    const char* name;
    std::string doc;
  };
  const Case cases[] = {
      {"U+2028 at a piece's end", xs + "\xe2\x80" + nul + "\xa8yy\n"},
      {"U+2028 inside a piece", "x ab\xe2" + nul + nul + "\x80\xa8" + "cd\n"},
      {"NEL at a piece's end", xs + "a\xc2" + nul + "\x85yy\n"},
      {"a letter", "x caf\xc3" + nul + "\xa9 \xe6" + nul + "\x9d" + nul + "\xb1\n"},
      {"a four-byte character", "x a\xf0\x9f" + nul + "\x98\x80" + "b\n"},
      {"a NUL before a byte that continues nothing", "x ab\xe2\x80" + nul + "c\n"},
      {"NULs to the document's end", "x ab\xe2\x80" + nul + nul},
  };
  for (const Case& c : cases) {
    std::string clean = c.doc;
    std::erase(clean, '\0');
    WordPath reference = testing::defaultWordPath();
    reference.unicode = true;
    testing::analyseBytes(reference, clean);
    for (std::size_t block = 1; block <= 6; ++block) {
      WordPath a = testing::defaultWordPath();
      a.unicode = true;
      testing::analyseBytes(a, c.doc, block);
      EXPECT_EQ(testing::entries(a), testing::entries(reference))
          << c.name << ", blocks of " << block;
    }
    WordPath whole = testing::defaultWordPath();
    whole.unicode = true;
    testing::analyseBytes(whole, c.doc);
    EXPECT_EQ(testing::entries(whole), testing::entries(reference)) << c.name;
  }
  // The first: the U+2028 ends the line between the two words.
  EXPECT_EQ(listingOf(cases[0].doc, true), once({xs, "yy"}));
}

TEST(UnicodeText, CharactersAndTheirProperties) {
  char32_t ch;
  EXPECT_EQ(decodeAt("\xc3\xa9", 0, ch), 2u);
  EXPECT_EQ(ch, 0xE9u);
  EXPECT_EQ(decodeAt("\xc3", 0, ch), 1u);
  EXPECT_EQ(ch, kInvalidByte);
  EXPECT_EQ(decodeAt("\xed\xa0\x80", 0, ch), 1u);  // a surrogate is no character
  EXPECT_EQ(ch, kInvalidByte);
  EXPECT_EQ(lastCharStart("ab\xc3\xa9"), 2u);
  EXPECT_EQ(lastCharStart("ab\xa9"), 2u);
  EXPECT_EQ(lastCharStart("a\xe6\x9d"), 2u);  // a cut sequence: bytes alone
  EXPECT_EQ(countChars("a\xc3\xa9\xff\xe6\x9d\xb1"), 4u);
  EXPECT_TRUE(isCapitalLetter(0xC9));
  EXPECT_TRUE(isCapitalLetter(0x1C5));  // title case
  EXPECT_FALSE(isCapitalLetter(0xE9));
  EXPECT_EQ(simpleLower(0x130), U'i');  // the simple mapping of dotted I
  EXPECT_EQ(simpleTitle(0x1C6), 0x1C5u);
  EXPECT_TRUE(isWhiteSpace(0xA0));
  EXPECT_TRUE(isWhiteSpace(0x3000));
  EXPECT_FALSE(isWhiteSpace(0x200B));  // zero width space is not White_Space
  EXPECT_TRUE(isSentenceTerminal(0x3002));
  EXPECT_TRUE(isSentenceTerminal(0x203C));
  EXPECT_FALSE(isSentenceTerminal(0x2026));
  // Widths as a terminal shows them: a spacing mark in a column of its own,
  // a nonspacing one in none, an ideograph in two.
  EXPECT_EQ(console::displayWidth(0x93F), 1);
  EXPECT_EQ(console::displayWidth(0x941), 0);
  EXPECT_EQ(console::displayWidth(0x6771), 2);
  EXPECT_EQ(console::displayWidth(0x1B), 0);
  std::string nfd =
      "e\xcc\x81\xff"
      "a\xcc\x8a";
  composeNfc(nfd);
  EXPECT_EQ(nfd, "\u00e9\xff\u00e5");
}

// A word as the screen's cells read back: each character's glyph, marks
// that join their base left out (a cell holds one character).
std::string screenForm(std::string_view word) {
  std::string out;
  for (std::size_t at = 0; at < word.size();) {
    const Glyph g = glyphAt(word, at, true);
    at += g.bytes;
    if (g.cells > 0) base::appendUtf8(out, g.ch);
  }
  return out;
}
int cellsOf(std::string_view word) {
  int cells = 0;
  for (std::size_t at = 0; at < word.size();) {
    const Glyph g = glyphAt(word, at, true);
    at += g.bytes;
    cells += g.cells;
  }
  return cells;
}

TEST(UnicodeRules, InteractiveListingOfEveryCase) {
  // Each case's words on the headless console's first page, at their
  // columns, frequencies in front.
  for (const UnicodeCase& c : unicodeCases()) {
    testing::ScreenFixture f;
    f.a.words.unicode = true;
    buildAcceptTable(f.a.words.acceptTable, f.a.words.excludeDigits);
    testing::analyseBytes(f.a.words, c.doc);
    recapitalise(f.a.words.wordTable, true);
    f.a.listing = firstPage(f.a.words.wordTable.uniqueWords);
    drawPage(f.con, f.a.words.wordTable, f.a.listing, f.a.words.unicode);
    const int columns[3] = {3, 28, 54};
    for (std::size_t i = 0; i < c.listed.size(); ++i) {
      const int row = 1 + static_cast<int>(i) / 3;
      const int col = columns[i % 3];
      char field[16];
      std::snprintf(field, sizeof field, "%4llu  ",
                    static_cast<unsigned long long>(c.listed[i].freq));
      EXPECT_EQ(testing::textAt(f.con.screen, row, col, 6 + cellsOf(c.listed[i].word)),
                field + screenForm(c.listed[i].word))
          << c.name << ", word " << i;
    }
    EXPECT_EQ(testing::textAt(f.con.screen, 23, 4, 74), kListingHelp) << c.name;
  }
}

TEST(UnicodeRules, InteractiveListingShowsUtf8InDisplayWidths) {
  // The words on the headless console: each at its column, wide characters
  // in two cells, an invalid byte as its code page 437 glyph.
  testing::UnicodeListing f(
      "x \u00c9cole \ud55c\uad6d\ub300\ud559 \u0391\u03b8\u03ae\u03bd\u03b1 ab\xff"
      "cd\n");
  const console::Screen& s = f.con.screen;
  // ab?cd  x  École / Αθήνα  한국대학
  EXPECT_EQ(testing::textAt(s, 1, 9, 6), "ab" + testing::glyph(0xFF) + "cd ");
  EXPECT_EQ(testing::textAt(s, 1, 34, 2), "x ");
  EXPECT_EQ(testing::textAt(s, 1, 60, 6), "\u00c9cole ");
  EXPECT_EQ(testing::textAt(s, 2, 9, 6), "\u0391\u03b8\u03ae\u03bd\u03b1 ");
  EXPECT_EQ(testing::textAt(s, 2, 34, 9), "\ud55c\uad6d\ub300\ud559 ");
  EXPECT_EQ(s.cells[1][34].ch, console::kWideTail);  // 한 takes two cells
  EXPECT_EQ(testing::textAt(s, 23, 4, 74), kListingHelp);
}

TEST(UnicodeRules, LongWideWordsAreCutInCells) {
  // A page that cannot fit: the cut is measured in cells, the mark in the
  // last one, a wide character never split.
  testing::ScreenFixture f;
  f.a.words.unicode = true;
  std::vector<std::string> words;
  for (int p = 0; p < 60; ++p)
    recordWord(f.a.words.wordTable, "w" + std::to_string(10 + p) + testing::repeated("\u6771", 40),
               kCommonWord);
  f.a.listing = firstPage(60);
  drawPage(f.con, f.a.words.wordTable, f.a.listing, f.a.words.unicode);
  const console::Screen& s = f.con.screen;
  EXPECT_EQ(console::scrollCount(f.con), 0u);
  // Left column: 19 cells from column 9: "w10", 7 wide characters (14
  // cells), the mark in column 26: another wide one would leave it no room.
  const std::string shown = "w10" + testing::repeated("\u6771", 7);
  EXPECT_EQ(testing::textAt(s, 1, 9, 19), shown + testing::glyph(175) + " ");
  EXPECT_EQ(cutToCells(wordAt(f.a.words.wordTable, 1), 19, true), shown + kCutMarkUtf8.data());
  EXPECT_EQ(testing::textAt(s, 23, 4, 74), kListingHelp);
}

}  // namespace
}  // namespace lexomat
