// The dictionary order (--order dictionary): the locale taken from the
// environment, the text the collator sees, and the order itself, checked
// against ICU's own comparison at run time (never one ICU version's
// output), with cases every collator gives alike besides.
#include "lexomat/words/word_collation.h"

#include <gtest/gtest.h>
#include <unicode/coll.h>
#include <unicode/locid.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace lexomat {
namespace {

TEST(DictionaryOrder, TheLocaleComesFromLcAllLcCollateOrLang) {
  struct Case {
    const char* lcAll;
    const char* lcCollate;
    const char* lang;
    std::string locale;
  };
  const std::vector<Case> cases = {
      {nullptr, nullptr, nullptr, ""},
      {"C", nullptr, "de_DE.UTF-8", ""},
      {"POSIX", nullptr, nullptr, ""},
      {"C.UTF-8", nullptr, nullptr, ""},
      {"C.utf8", "de_DE", nullptr, ""},
      {nullptr, "sv_SE.UTF-8", "de_DE.UTF-8", "sv_SE"},
      {"", "", "de_DE.UTF-8", "de_DE"},
      {"da_DK.ISO-8859-1", "sv_SE", "de_DE", "da_DK"},
      {nullptr, nullptr, "sr_RS.UTF-8@latin", "sr_RS@latin"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(collationLocale(c.lcAll, c.lcCollate, c.lang), c.locale)
        << (c.lcAll ? c.lcAll : "-") << " " << (c.lcCollate ? c.lcCollate : "-") << " "
        << (c.lang ? c.lang : "-");
}

TEST(DictionaryOrder, TheCollatorSeesCodePage437ForBytesThatAreNotUtf8) {
  EXPECT_EQ(collationText("caf\x82", false), u"caf\u00e9");
  EXPECT_EQ(collationText("caf\xc3\xa9", false), u"caf\u251c\u2310");  // two classic bytes
  EXPECT_EQ(collationText("caf\xc3\xa9", true), u"caf\u00e9");
  EXPECT_EQ(collationText("\xff"
                          "a\xe2\x80",
                          true),
            u"\u00a0a\u0393\u00c7");
  EXPECT_EQ(collationText("\xf0\x9f\x98\x80", true), u"\U0001F600");
}

WordTable tableOf(const std::vector<std::string>& words) {
  WordTable t;
  for (const std::string& w : words) {
    ++t.uniqueWords;
    t.wordText.push_back(w);
    t.wordFreq.push_back(1);
    t.wordCase.push_back(kCommonWord);
    t.alphaOrder.push_back(t.uniqueWords);
  }
  return t;
}

std::vector<std::string> sorted(const std::vector<std::string>& words, bool unicode,
                                const std::string& locale, int threads) {
  const WordTable t = tableOf(words);
  std::vector<int> entries(words.size());
  for (std::size_t i = 0; i < words.size(); ++i) entries[i] = static_cast<int>(words.size() - i);
  std::string err;
  EXPECT_TRUE(sortByDictionary(t, unicode, locale, entries, threads, &err)) << err;
  std::vector<std::string> out;
  for (const int e : entries) out.emplace_back(t.wordText[static_cast<std::size_t>(e)]);
  return out;
}

TEST(DictionaryOrder, CasesEveryCollatorGivesAlike) {
  EXPECT_EQ(sorted({"zebra",
                    "\xc3\xa9"
                    "cole",
                    "apple", "ecole", "fable"},
                   true, "", 1),
            (std::vector<std::string>{"apple", "ecole",
                                      "\xc3\xa9"
                                      "cole",
                                      "fable", "zebra"}));
  // Capitals beside their letter, not before every lower-case letter.
  EXPECT_EQ(sorted({"zoo", "Zebra", "apple", "Ant"}, false, "", 1),
            (std::vector<std::string>{"Ant", "apple", "Zebra", "zoo"}));
  // The classic rules' 0x82 is e acute: between cafe and cafz.
  EXPECT_EQ(sorted({"cafz", "caf\x82s", "cafe"}, false, "", 1),
            (std::vector<std::string>{"cafe", "caf\x82s", "cafz"}));
}

// The order ICU's collator gives, ties by byte order: what the dictionary
// order must be.
std::vector<std::string> byIcu(std::vector<std::string> words, bool unicode,
                               const std::string& locale) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Locale where =
      locale.empty() ? icu::Locale::getRoot() : icu::Locale::createCanonical(locale.c_str());
  const std::unique_ptr<icu::Collator> c(icu::Collator::createInstance(where, status));
  EXPECT_TRUE(U_SUCCESS(status));
  std::vector<std::pair<std::u16string, std::string>> texts;
  for (const std::string& w : words) texts.emplace_back(collationText(w, unicode), w);
  std::sort(texts.begin(), texts.end(), [&](const auto& a, const auto& b) {
    UErrorCode s = U_ZERO_ERROR;
    const UCollationResult r =
        c->compare(a.first.data(), static_cast<std::int32_t>(a.first.size()), b.first.data(),
                   static_cast<std::int32_t>(b.first.size()), s);
    return r != UCOL_EQUAL ? r == UCOL_LESS : a.second < b.second;
  });
  words.clear();
  for (const auto& t : texts) words.push_back(t.second);
  return words;
}

TEST(DictionaryOrder, IsIcusOrderWithTiesByByteOrderOnEveryNumberOfThreads) {
  std::mt19937 rng(24);
  // Letters, accents, capitals, digits, punctuation, controls that collate
  // as nothing (so words tie), and bytes that are not UTF-8.
  const std::vector<std::string> pieces = {
      "a",        "b",        "c",        "e",        "o",
      "z",        "A",        "E",        "Z",        "aa",
      "ch",       "\xc3\xa9", "\xc3\xa5", "\xc3\xb6", "\xc3\x85",
      "\xc3\x9f", "1",        "10",       "9",        "-",
      "'",        "\x01",     "\x82",     "\x94",     "\xe6\x9d\xb1",
      "\xce\xb1", "\xd0\xb6"};
  std::vector<std::string> words;
  std::uniform_int_distribution<std::size_t> piece(0, pieces.size() - 1);
  std::uniform_int_distribution<int> length(1, 6);
  while (words.size() < 40000) {
    std::string w;
    for (int n = length(rng); n > 0; --n) w += pieces[piece(rng)];
    words.push_back(w);
  }
  std::sort(words.begin(), words.end());
  words.erase(std::unique(words.begin(), words.end()), words.end());
  std::shuffle(words.begin(), words.end(), rng);
  for (const bool unicode : {false, true}) {
    for (const std::string locale : {"", "sv_SE", "de_DE"}) {
      const std::vector<std::string> want = byIcu(words, unicode, locale);
      for (const int threads : {1, 3, 8}) {
        EXPECT_TRUE(sorted(words, unicode, locale, threads) == want)
            << (unicode ? "unicode " : "classic ") << "'" << locale << "' on " << threads
            << " threads";
      }
    }
  }
}

}  // namespace
}  // namespace lexomat
