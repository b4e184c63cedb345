// A line by today's rules (--unicode) against the steps done the plain way,
// one edit at a time, each search from the line's start: typographic
// characters and spaces made ASCII, every "--" and "...", then each kind of
// sentence mark taken out with the token after it, as often as one is
// found, and the tokens left at blanks. The words each gives, in order,
// and their tallies must be the same (case states depend only on where a
// word stands, which the order already shows).
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "lexomat/words/extraction.h"
#include "lexomat/words/unicode_text.h"
#include "word_fixture.h"

namespace lexomat {
namespace {

// The characters made ASCII: a whole pass over the line.
std::string mappedPlainly(const std::string& line) {
  std::string out;
  char32_t ch;
  for (std::size_t at = 0; at < line.size();) {
    const std::size_t n = decodeAt(line, at, ch);
    if (ch == '\t' || ch == '\v' || ch == '\f') {
      out += ' ';
    } else if (ch >= 0x80 && ch != kInvalidByte && !asciiForm(ch).empty()) {
      out += asciiForm(ch);
    } else if (ch >= 0x80 && ch != kInvalidByte && isWhiteSpace(ch)) {
      out += ' ';
    } else {
      out.append(line, at, n);
    }
    at += n;
  }
  return out;
}

void replaceEach(std::string& line, const std::string& what, const std::string& by) {
  for (std::size_t at = line.find(what); at != std::string::npos; at = line.find(what))
    line.replace(at, what.size(), by);
}

// Where the first mark of `kind` begins and how long it is with its blank:
// '.', '?' or '!' and a blank, or (kind 3) any other Sentence_Terminal and
// a blank.
bool firstMark(const std::string& line, int kind, std::size_t& q, std::size_t& length) {
  char32_t ch;
  for (std::size_t at = 0; at < line.size();) {
    const std::size_t n = decodeAt(line, at, ch);
    const bool blankAfter = at + n < line.size() && line[at + n] == ' ';
    const bool mark = kind < 3 ? ch == static_cast<char32_t>(kSentenceMarks[kind])
                               : ch >= 0x80 && ch != kInvalidByte && isSentenceTerminal(ch);
    if (mark && blankAfter) {
      q = at;
      length = n + 1;
      return true;
    }
    at += n;
  }
  return false;
}

// The tokens of the line in the order the steps deliver them.
std::vector<std::string> tokensPlainly(const WordPath& w, std::string line) {
  line = mappedPlainly(line);
  replaceEach(line, "--", " ");
  replaceEach(line, "...", ". ");
  std::vector<std::string> tokens;
  for (int kind = 0; kind < 4; ++kind) {
    std::size_t q = 0;
    std::size_t length = 0;
    while (firstMark(line, kind, q, length)) {
      std::size_t k = q + length;
      std::size_t n = 0;
      while (k < line.size() && !beginsWord(unicodeAccept(w, line, k, n))) k += n;
      if (k == line.size()) break;  // nothing after it: on to the next kind
      const std::size_t blank = line.find(' ', k);
      const std::size_t stop = blank == std::string::npos ? line.size() : blank;
      tokens.push_back(line.substr(q + length, stop - q - length));
      line = line.substr(0, q) + line.substr(stop);
    }
  }
  for (std::size_t at = 0; at < line.size();) {
    if (line[at] == ' ') {
      ++at;
      continue;
    }
    std::size_t blank = line.find(' ', at);
    if (blank == std::string::npos) blank = line.size();
    tokens.push_back(line.substr(at, blank - at));
    at = blank;
  }
  return tokens;
}

// The words in order of first occurrence with their tallies.
std::vector<std::pair<std::string, std::uint64_t>> tallies(const WordPath& w) {
  std::vector<std::pair<std::string, std::uint64_t>> out;
  for (int k = 1; k <= w.wordTable.uniqueWords; ++k)
    out.emplace_back(w.wordTable.wordText[k], w.wordTable.wordFreq[k]);
  return out;
}

TEST(UnicodeLineReference, StepsGiveTheWordsOfThePlainEdits) {
  // Pieces that make marks of every kind, marks brought together by a
  // token taken out, typographic forms, spaces beyond ASCII, scripts
  // written without spaces, and bytes that are no character.
  const std::vector<std::string> pieces = {
      "a",
      "Bc",
      "\u00e9t\u00e9",
      ".",
      "?",
      "!",
      " ",
      "  ",
      ". ",
      "? ",
      "! ",
      "\u3002",
      "\u3002 ",
      "\u203c ",
      "--",
      "...",
      "\u2026",
      "\u2014",
      "\u2019",
      "\t",
      "\u00a0",
      "\u3000",
      "(",
      "'",
      "\u6771\u4eac",
      "\u0e2a\u0e27\u0e31\u0e2a\u0e14\u0e35",
      "7",
      "\xff",
      "\xe3\x80",
      "\u0964 ",
      "x\u0301",
  };
  std::mt19937 rng(23);
  for (int round = 0; round < 3000; ++round) {
    std::string line;
    const int count = static_cast<int>(rng() % 24);
    for (int i = 0; i < count; ++i) line += pieces[rng() % pieces.size()];
    WordPath steps = testing::unicodeWordPath();
    std::string edited = line;
    ASSERT_EQ(processLine(steps, edited), kNoFailure);
    WordPath plain = testing::unicodeWordPath();
    for (const std::string& token : tokensPlainly(plain, line))
      ASSERT_NE(deliverToken(plain, token), Delivery::tableFull);
    ASSERT_EQ(tallies(steps), tallies(plain)) << "line: " << line;
  }
}

}  // namespace
}  // namespace lexomat
