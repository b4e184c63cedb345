// The shortcuts today's rules (--unicode) take on every character and every
// word, held against the libraries they stand in for: the inline decoder
// against the console's, the NFC check against utf8proc's composition, for
// every code point; and the extraction state's rooms, reused from line to
// line, against a fresh state for each line.
#include <gtest/gtest.h>
#include <utf8proc.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "base/utf8.h"
#include "lexomat/words/unicode_text.h"
#include "word_fixture.h"

namespace lexomat {
namespace {

// The console's decoder on the same bytes, as decodeAt reports it.
std::size_t referenceDecode(std::string_view text, std::size_t at, char32_t& ch) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data()) + at;
  const base::DecodedUtf8 d = base::decodeUtf8(bytes, text.size() - at, ch);
  if (d.length == 0) {
    ch = kInvalidByte;
    return 1;
  }
  return d.length;
}

TEST(UnicodeShortcuts, DecodeAtAgreesWithTheConsoleDecoderOnEveryShortSequence) {
  // Every lead byte with every one or two bytes after it, and cut short:
  // every overlong form, surrogate and stray byte of up to three.
  std::string text(3, '\0');
  for (int lead = 0x80; lead <= 0xFF; ++lead) {
    text[0] = static_cast<char>(lead);
    for (int b1 = 0; b1 <= 0xFF; ++b1) {
      text[1] = static_cast<char>(b1);
      for (std::size_t size : {std::size_t{2}, std::size_t{3}}) {
        const int lastLimit = size == 3 ? 0xFF : 0;
        for (int b2 = 0; b2 <= lastLimit; ++b2) {
          text[2] = static_cast<char>(b2);
          const std::string_view view(text.data(), size);
          char32_t got = 0;
          char32_t want = 0;
          const std::size_t n = decodeAt(view, 0, got);
          ASSERT_EQ(n, referenceDecode(view, 0, want))
              << std::hex << lead << " " << b1 << " " << b2;
          ASSERT_EQ(got, want) << std::hex << lead << " " << b1 << " " << b2;
        }
      }
    }
  }
}

std::string utf8(std::initializer_list<char32_t> chars) {
  std::string out;
  for (char32_t c : chars) appendChar(out, c);
  return out;
}

TEST(UnicodeShortcuts, EveryCharacterMadeAsciiOrBlankIsLookedAt) {
  // The line is decoded only where the first two bytes may begin such a
  // character: every one of them must be found there.
  for (char32_t c = 0x80; c <= 0x10FFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    if (asciiForm(c).empty() && !isWhiteSpace(c)) continue;
    const std::string bytes = utf8({c});
    EXPECT_TRUE(typographicLeads().mayBegin(static_cast<unsigned char>(bytes[0]),
                                            static_cast<unsigned char>(bytes[1])))
        << "U+" << std::hex << static_cast<unsigned>(c);
  }
  // And the line as a word path reads it.
  WordPath w = testing::unicodeWordPath();
  std::string line = "x a\u00a0b c\u3000d \u2018e\u2019 f\u2014g \u00e9\u2026h";
  ASSERT_EQ(processLine(w, line), kNoFailure);
  EXPECT_EQ(testing::alphabetical(w),
            (std::vector<std::string>{"a", "b", "c", "d", "e", "f", "g", "h", "x", "\u00e9"}));
}

TEST(UnicodeShortcuts, CharacterClassesAreUtf8procsForEveryCodePoint) {
  // The categories are kept once met: asked twice, every answer is the
  // library's.
  for (int pass = 0; pass < 2; ++pass) {
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
      const utf8proc_category_t cat = utf8proc_category(static_cast<utf8proc_int32_t>(c));
      const bool letterOrMark = cat == UTF8PROC_CATEGORY_LU || cat == UTF8PROC_CATEGORY_LL ||
                                cat == UTF8PROC_CATEGORY_LT || cat == UTF8PROC_CATEGORY_LM ||
                                cat == UTF8PROC_CATEGORY_LO || cat == UTF8PROC_CATEGORY_MN ||
                                cat == UTF8PROC_CATEGORY_MC || cat == UTF8PROC_CATEGORY_ME;
      const bool capital = cat == UTF8PROC_CATEGORY_LU || cat == UTF8PROC_CATEGORY_LT;
      ASSERT_EQ(isLetterOrMark(c), letterOrMark) << std::hex << static_cast<unsigned>(c);
      ASSERT_EQ(isDecimalDigit(c), cat == UTF8PROC_CATEGORY_ND)
          << std::hex << static_cast<unsigned>(c);
      ASSERT_EQ(isCapitalLetter(c), capital) << std::hex << static_cast<unsigned>(c);
    }
  }
}

// utf8proc's NFC of the text, which composeNfc gives for valid UTF-8.
std::string utf8procNfc(const std::string& text) {
  utf8proc_uint8_t* composed = nullptr;
  const utf8proc_ssize_t n =
      utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(text.data()),
                   static_cast<utf8proc_ssize_t>(text.size()), &composed,
                   static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE));
  std::string out =
      n >= 0 && composed != nullptr
          ? std::string(reinterpret_cast<const char*>(composed), static_cast<std::size_t>(n))
          : text;
  std::free(composed);
  return out;
}

TEST(UnicodeShortcuts, AlreadyNfcNeverSkipsATextThatComposes) {
  // Every scalar value alone; and where compositions and reorderings live
  // (the first three planes), after a base letter, before an acute, and
  // after a mark of a higher combining class, where it may be reordered.
  int mismatches = 0;
  for (char32_t c = 1; c <= 0x10FFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    std::vector<std::string> texts = {utf8({c})};
    if (c < 0x30000) {
      texts.push_back(utf8({'e', c}));
      texts.push_back(utf8({c, 0x301}));
      texts.push_back(utf8({'a', 0x301, c}));
      texts.push_back(utf8({0xE01, 0xE49, c}));  // a Thai consonant and tone mark
    }
    for (const std::string& text : texts) {
      const bool same = utf8procNfc(text) == text;
      // Saying "already" of a text that composes would keep another word.
      if (alreadyNfc(text) && !same && ++mismatches < 10)
        ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned>(c) << " in a text of "
                      << std::dec << text.size() << " bytes";
    }
  }
  EXPECT_EQ(mismatches, 0);
}

TEST(UnicodeShortcuts, ComposeNfcAroundInvalidBytes) {
  // Each run between invalid bytes composed on its own, whatever the check
  // before it says.
  const struct {
    const char* name;
    std::string text;
    std::string composed;
  } cases[] = {
      {"a mark after an invalid byte", "\xff\xcc\x81", "\xff\xcc\x81"},
      {"marks out of order around an invalid byte", "a\xcc\x81\xff\xcc\xa3\xcc\x81",
       "\u00e1\xff\xcc\xa3\xcc\x81"},
      {"marks out of order", "a\xcc\x81\xcc\xa3", "\u1ea1\xcc\x81"},
      {"Thai vowel and tone marks", utf8({0xE01, 0xE31, 0xE49, 0xE1A}),
       utf8({0xE01, 0xE31, 0xE49, 0xE1A})},
      {"Thai marks out of order", utf8({0xE01, 0xE49, 0xE38}), utf8({0xE01, 0xE38, 0xE49})},
      {"a cut sequence before a mark", "e\xe6\x9d\xcc\x81", "e\xe6\x9d\xcc\x81"},
  };
  for (const auto& c : cases) {
    std::string text = c.text;
    composeNfc(text);
    EXPECT_EQ(text, c.composed) << c.name;
  }
}

// A word path by today's rules, the default table.
TEST(UnicodeShortcuts, RoomsKeptFromLineToLineChangeNoWord) {
  // Lines that fill every room of the extraction state (marks of each
  // kind, typographic characters, words cut at their boundaries), long
  // ones before short ones, so that whatever a room keeps from the line
  // before would show.
  const std::vector<std::string> pool = {
      "It ended.  The end? Yes! \u201cQuoted\u201d don\u2019t\u00a0stop",
      std::string(600, 'x') + ". " + std::string(300, 'y') + "? Zed",
      "\u6771\u4eac\u3002 \u5927\u962a\u3002\u65e5\u672c",
      "a.  b.  c.  D? e! F",
      "\u0e2a\u0e27\u0e31\u0e2a\u0e14\u0e35 \u0e04\u0e23\u0e31\u0e1a. Next",
      "caf\u00e9 e\xcc\x81"
      "cole \u2014 well\u2026what. Then",
      "",
      "one",
      "\xff\xfe. Bad bytes? \xc3",
  };
  std::mt19937 rng(7);
  for (int round = 0; round < 20; ++round) {
    std::vector<std::string> lines;
    for (int i = 0; i < 30; ++i) lines.push_back(pool[rng() % pool.size()]);
    WordPath kept = testing::unicodeWordPath();
    ASSERT_EQ(testing::processLines(kept, lines), kNoFailure);
    // The reference: a fresh path for each line, handed the state and the
    // table the line before left.
    WordPath state = testing::unicodeWordPath();
    for (std::string line : lines) {
      WordPath fresh = testing::unicodeWordPath();
      fresh.extraction.caseState = state.extraction.caseState;
      fresh.extraction.firstWordPending = state.extraction.firstWordPending;
      std::swap(fresh.wordTable, state.wordTable);
      ASSERT_EQ(processLine(fresh, line), kNoFailure);
      std::swap(fresh.wordTable, state.wordTable);
      state.extraction.caseState = fresh.extraction.caseState;
      state.extraction.firstWordPending = fresh.extraction.firstWordPending;
    }
    EXPECT_EQ(testing::entries(kept), testing::entries(state)) << "round " << round;
    for (int k = 1; k <= kept.wordTable.uniqueWords && k <= state.wordTable.uniqueWords; ++k)
      EXPECT_EQ(kept.wordTable.wordFreq[k], state.wordTable.wordFreq[k]) << "round " << round;
    EXPECT_EQ(kept.wordTable.totalWords, state.wordTable.totalWords) << "round " << round;
  }
}

}  // namespace
}  // namespace lexomat
