// The command words as the shell hands them over, and the strings permutix
// makes of them with its own quotes and escapes.
#include "permutix/decode.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using permutix::DecodedStrings;
using permutix::DecodeStatus;
using permutix::decodeStrings;

constexpr DecodeStatus kDecoded = DecodeStatus::decoded;
constexpr DecodeStatus kTooManyStrings = DecodeStatus::tooManyStrings;
constexpr DecodeStatus kMissingQuote = DecodeStatus::missingQuote;

// One row of the table. The words are as the program receives them, after the shell has removed
// its own quoting. For a status other than kDecoded, strings stays empty and is not compared.
struct DecodeCase {
  const char* what;
  std::vector<std::string> words;
  DecodeStatus status;
  std::vector<std::string> strings;  // the decoded strings (as many as decoded), when decoded
};

// Builds a string from byte codes. A literal cannot always spell these directly: in "\xffb" the b
// would be taken as a third hex digit, whereas {'a', 255, 'b'} is plainly three bytes.
std::string bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s += static_cast<char>(v);
  return s;
}

// C++ doubles each backslash, so "\\65" is the three characters \65. A word boundary separates
// strings outside quotes and adds one blank inside them, which is why an empty word between two
// quoted parts gives two blanks. Numeric escapes take the whole run of digits and keep the value
// modulo 256: 1310 - 5 * 256 = 30, 300 - 256 = 44 (a comma), and 256 gives 0, which ends the
// string. Text after such a NUL is dropped but still scanned, so its quotes decide where the next
// string begins.
const DecodeCase kDecodeCases[] = {
    // How many strings there are.
    {"no words: one empty string", {}, kDecoded, {""}},
    {"one word", {"abc"}, kDecoded, {"abc"}},
    {"two words", {"abc", "xyz"}, kDecoded, {"abc", "xyz"}},
    {"three words: the third is decoded too", {"a", "b", "c"}, kDecoded, {"a", "b", "c"}},
    {"four words", {"a", "b", "c", "d"}, kTooManyStrings, {}},
    {"an empty fourth word still begins a string", {"a", "b", "c", ""}, kTooManyStrings, {}},
    {"a fourth string wins over a later open quote", {"a", "b", "c", "\"d"}, kTooManyStrings, {}},
    {"an empty word is an empty string", {"abc", ""}, kDecoded, {"abc", ""}},
    {"a word of blanks is one string of blanks", {"   "}, kDecoded, {"   "}},

    // Whitespace inside a word never separates.
    {"a blank inside a word", {"a b", "x"}, kDecoded, {"a b", "x"}},
    {"a tab inside a word", {"a\tb", "x"}, kDecoded, {"a\tb", "x"}},
    {"leading and trailing blanks inside a word", {" a ", "x"}, kDecoded, {" a ", "x"}},

    // Quoted sections.
    {"a quoted blank", {"\"a b\"", "x"}, kDecoded, {"a b", "x"}},
    {"quotes inside a word join its parts", {"ab\"c d\"ef", "x"}, kDecoded, {"abc def", "x"}},
    {"several quoted sections in one word", {"\"a\"b\"c d\"", "x"}, kDecoded, {"abc d", "x"}},
    {"an empty quoted section in a word", {"a\"\"b", "x"}, kDecoded, {"ab", "x"}},
    {"inside quotes \\n is the letter n", {"\"a\\nb\"", "x"}, kDecoded, {"anb", "x"}},
    {"inside quotes \\\" is a quote and does not close",
     {"\"a\\\"b\"", "x"},
     kDecoded,
     {"a\"b", "x"}},
    {"inside quotes \\\\ is one backslash", {"\"a\\\\b\"", "x"}, kDecoded, {"a\\b", "x"}},
    {"inside quotes digits are digits", {"\"\\65\"", "x"}, kDecoded, {"65", "x"}},
    {"a quoted section goes on into the next word as a blank",
     {"\"a", "b\"", "x"},
     kDecoded,
     {"a b", "x"}},
    {"a quoted section across three words", {"\"a", "", "b\"", "x"}, kDecoded, {"a  b", "x"}},
    {"a quoted section across the first boundary only",
     {"x\"a", "b\"y", "z", "w"},
     kDecoded,
     {"xa by", "z", "w"}},
    {"a backslash ending a word inside quotes escapes the boundary",
     {"\"a\\", "b\"", "x"},
     kDecoded,
     {"a b", "x"}},
    {"an unclosed quote", {"\"abc", "x"}, kMissingQuote, {}},
    {"a closing quote escaped at the very end", {"x", "\"abc\\\""}, kMissingQuote, {}},
    {"a backslash inside quotes at the very end", {"x", "\"a\\"}, kMissingQuote, {}},
    {"an unclosed quote in the third string", {"a", "b", "\"c"}, kMissingQuote, {}},

    // Escapes outside quotes.
    {"\\\" is a quote and opens nothing", {"a\\\"b", "x"}, kDecoded, {"a\"b", "x"}},
    {"\\\\ is one backslash", {"a\\\\b", "x"}, kDecoded, {"a\\b", "x"}},
    {"the ten escape letters",
     {"\\n\\N\\t\\T\\r\\R\\b\\B\\f\\F", "x"},
     kDecoded,
     {bytes({10, 10, 9, 9, 13, 13, 8, 8, 12, 12}), "x"}},
    {"CR-LF and nothing", {"\\r\\n", "\\0"}, kDecoded, {"\r\n", ""}},
    {"\\65 is A", {"\\65", "x"}, kDecoded, {"A", "x"}},
    {"\\13\\10 is CR LF", {"\\13\\10", "x"}, kDecoded, {"\r\n", "x"}},
    {"\\1310 is one byte, 1310 mod 256", {"\\1310", "x"}, kDecoded, {bytes({30}), "x"}},
    {"\\300 keeps the low eight bits", {"\\300", "x"}, kDecoded, {",", "x"}},
    {"a run of digits of any length", {"\\000000000000000000000000065", "x"}, kDecoded, {"A", "x"}},
    {"\\255 is byte 255", {"a\\255b", "x"}, kDecoded, {bytes({'a', 255, 'b'}), "x"}},
    {"digits end with the word", {"\\65", "5"}, kDecoded, {"A", "5"}},
    {"a letter escape takes one letter", {"\\t5", "x"}, kDecoded, {"\t5", "x"}},
    {"\\0 as the whole replacement", {"abc", "\\0"}, kDecoded, {"abc", ""}},
    {"\\0 ends the string whatever follows", {"abc", "\\0xyz"}, kDecoded, {"abc", ""}},
    {"a multiple of 256 is a NUL too", {"ab\\256cd", "x"}, kDecoded, {"ab", "x"}},
    {"a NUL ends the string, quotes after it still count",
     {"a\\0\"b", "c\"", "x"},
     kDecoded,
     {"a", "x"}},
    {"\\0 first: an empty search string", {"\\0", "x"}, kDecoded, {"", "x"}},
    {"an empty quoted section: an empty search string", {"\"\"", "x"}, kDecoded, {"", "x"}},
    {"a backslash blank is a blank", {"a\\ b", "x"}, kDecoded, {"a b", "x"}},
    {"a backslash tab is a tab", {"a\\\tb", "x"}, kDecoded, {"a\tb", "x"}},
    {"a backslash minus is a minus, digits after it are digits",
     {"\\-5", "x"},
     kDecoded,
     {"-5", "x"}},
    {"a backslash plus is a plus", {"\\+12", "x"}, kDecoded, {"+12", "x"}},
    {"a backslash blank before digits", {"\\ 65", "x"}, kDecoded, {" 65", "x"}},
    {"any other character after a backslash is itself", {"\\a\\z\\?", "x"}, kDecoded, {"az?", "x"}},
    {"a backslash ending a word is a backslash", {"ab\\", "x"}, kDecoded, {"ab\\", "x"}},
    {"a lone backslash", {"\\", "\\"}, kDecoded, {"\\", "\\"}},
    {"bytes above 127 pass unchanged", {"\xff\x80", "\xfe"}, kDecoded, {"\xff\x80", "\xfe"}},
};

// GoogleTest finds this through the namespace of DecodeCase, so it must stay beside the type.
// Without it, a failing row would be printed as raw bytes instead of its description.
void PrintTo(const DecodeCase& c, std::ostream* out) { *out << c.what; }

class DecodeCaseTest : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeCaseTest, DecodesAsExpected) {
  const DecodeCase& c = GetParam();
  // The views point into the row's own words, which outlive the test body.
  std::vector<std::string_view> words(c.words.begin(), c.words.end());
  DecodedStrings decoded;
  const DecodeStatus status = decodeStrings(words, decoded);
  ASSERT_EQ(status, c.status) << c.what;
  if (status != kDecoded) return;
  // This must stop the test on a mismatch: the loop below indexes both lists by decoded.count, and
  // a count too large would read past the expected strings.
  ASSERT_EQ(decoded.count, static_cast<int>(c.strings.size())) << c.what;
  for (int i = 0; i < decoded.count; ++i)
    EXPECT_EQ(decoded.strings[i], c.strings[i]) << c.what << ", string " << i + 1;
}

// Makes one test per row, numbered by its position, so a row inserted in the middle renumbers
// those after it; the description is what identifies a row.
INSTANTIATE_TEST_SUITE_P(Table, DecodeCaseTest, testing::ValuesIn(kDecodeCases));

// Four words make three strings, because the quote opened in the second word closes in the third
// and their boundary becomes a blank. The escape after 100,000 letters shows that decoding still
// works at the far end of a long word, not just that its length is kept.
TEST(Decode, StringsOfAnyLengthAreKeptWhole) {
  std::string longWord(100000, 'a');
  longWord += "\\65";
  std::string quotedStart = "\"" + std::string(300, 'b');
  std::vector<std::string_view> words = {longWord, quotedStart, "c\"", "third"};
  DecodedStrings decoded;
  ASSERT_EQ(decodeStrings(words, decoded), kDecoded);
  ASSERT_EQ(decoded.count, 3);
  EXPECT_EQ(decoded.strings[0], std::string(100000, 'a') + "A");
  EXPECT_EQ(decoded.strings[1], std::string(300, 'b') + " c");
  EXPECT_EQ(decoded.strings[2], "third");
}

// Decodes twice into the same DecodedStrings, three strings and then one. The slots beyond the new
// count must be emptied too, so a caller that reads the second or third string without looking at
// count gets no text from the earlier run.
TEST(Decode, ARunAgainLeavesNothingOfThePreviousOne) {
  DecodedStrings decoded;
  std::vector<std::string_view> first = {"one", "two", "three"};
  ASSERT_EQ(decodeStrings(first, decoded), kDecoded);
  ASSERT_EQ(decoded.count, 3);
  std::vector<std::string_view> second = {"x"};
  ASSERT_EQ(decodeStrings(second, decoded), kDecoded);
  ASSERT_EQ(decoded.count, 1);
  EXPECT_EQ(decoded.strings[0], "x");
  EXPECT_EQ(decoded.strings[1], "");
  EXPECT_EQ(decoded.strings[2], "");
}

// Any words at all: a defined result, no NUL in a string, and never more
// bytes than the words and their boundaries.
TEST(Decode, AnyWordsGiveADefinedResultAndNeverGrow) {
  // Holds quotes, backslashes, blanks and digits that can spell \0 and \256, but no NUL itself, so
  // a NUL in the output could come only from an escape.
  const std::string alphabet = "ab\"\\ \t0125n6N\xff";
  // A fixed seed and plain remainders give the same words on every run, so a failing round can be
  // repeated.
  std::mt19937 random(7);
  for (int round = 0; round < 20000; ++round) {
    std::vector<std::string> words(random() % 6);
    // The upper bound counts every input byte plus one blank for each boundary between words. No
    // words need the separate case: 0 - 1 in size_t would wrap to the largest value, and the size
    // check could then never fail.
    size_t textSize = words.empty() ? 0 : words.size() - 1;
    for (std::string& word : words) {
      word.resize(random() % 8);
      for (char& c : word) c = alphabet[random() % alphabet.size()];
      textSize += word.size();
    }
    // Taken only after every word has its final size and contents, since resizing a word could
    // leave a view of it dangling.
    std::vector<std::string_view> views(words.begin(), words.end());
    DecodedStrings decoded;
    const DecodeStatus status = decodeStrings(views, decoded);
    ASSERT_TRUE(status == kDecoded || status == kTooManyStrings || status == kMissingQuote);
    if (status == kDecoded) {
      // Even no words at all decode to one empty string, so the count is never 0 on success.
      ASSERT_TRUE(decoded.count >= 1 && decoded.count <= 3);
    }
    size_t decodedSize = 0;
    // Sums every slot whatever the status and count, so text left behind by a decoding that failed
    // is held to the same bound.
    for (const std::string& s : decoded.strings) decodedSize += s.size();
    ASSERT_LE(decodedSize, textSize);
    if (status == kDecoded) {
      for (const std::string& s : decoded.strings) ASSERT_EQ(s.find('\0'), std::string::npos);
    }
  }
}

}  // namespace
