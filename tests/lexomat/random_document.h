// Generated documents for comparing two ways of reaching the same listing:
// words from a vocabulary with names, all-capitals words and numbers,
// sentence marks with one blank or two, dashes, ellipses, punctuation that
// may or may not be chosen, and lines short and long (past 255 characters,
// so words are cut between pieces and joined again).
#pragma once

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "lexomat/words/case_treatment.h"

namespace lexomat::testing {

struct DocumentShape {
  int vocabulary = 300;    // different base words
  int words = 3000;        // words written
  int maxWordLength = 10;  // of a base word
  int longLineOneIn = 8;   // one line in this many runs past 255 characters
  // Also tabs, bytes above 127, NULs, words of more than sixteen characters
  // sharing their beginnings, and a word of several hundred characters.
  bool oddBytes = false;
};

inline std::vector<std::string> randomVocabulary(std::mt19937& rng, const DocumentShape& shape) {
  static const std::string letters = "etaoinshrdlucmfwyp";
  std::vector<std::string> vocabulary;
  for (int i = 0; i < shape.vocabulary; ++i) {
    std::string w(1 + rng() % shape.maxWordLength, 'a');
    for (char& c : w) c = letters[rng() % letters.size()];
    switch (i % 23) {
      case 0: w[0] = raiseLetter(w[0]); break;  // a name
      case 1:                                   // all capitals
        for (char& c : w) c = raiseLetter(c);
        break;
      case 2: w = std::to_string(rng() % 2000); break;
      case 3: w = "don't"; break;
      case 4: w = "U.S.A."; break;
      default: break;
    }
    if (shape.oddBytes) {
      switch (i % 29) {
        case 5: w = "sharedbeginning" + w; break;  // past sixteen
        case 6: w = "sharedbeginnin" + w; break;   // around sixteen
        case 7: w = "eightchr" + w; break;         // past eight
        case 8: w += "\t" + w; break;              // a tab inside
        case 9: w += "\xe9t\xe9"; break;           // bytes above 127
        case 10: w = std::string(300 + rng() % 50, 'q'); break;
        default: break;
      }
    }
    vocabulary.push_back(w);
  }
  return vocabulary;
}

inline std::string randomDocument(std::mt19937& rng, const DocumentShape& shape) {
  const std::vector<std::string> vocabulary = randomVocabulary(rng, shape);
  static const std::vector<std::string> before = {"", "", "", "", "(", "\"", "'", "[", "-", "{"};
  static const std::vector<std::string> after = {"",    "",   "",   "",  "",  ",", ";",
                                                 ")",   "'",  "\"", ".", "!", "?", ":",
                                                 "...", "--", "]",  "}", "-", "~"};
  static const std::vector<std::string> breaks = {".  ", "?  ", "!  ", ". ", " -- ", "...  "};
  std::string doc;
  std::size_t lineStart = 0;
  std::size_t lineLength = 60;
  for (int i = 0; i < shape.words; ++i) {
    // Zipf-like: low numbers far more often.
    const std::size_t k =
        static_cast<std::size_t>(std::pow(static_cast<double>(vocabulary.size()),
                                          std::uniform_real_distribution<double>(0, 1)(rng))) -
        1;
    std::string w = vocabulary[k];
    if (rng() % 7 == 0 && w[0] >= 'a' && w[0] <= 'z')
      w[0] = raiseLetter(w[0]);  // a capital by chance
    doc += before[rng() % before.size()] + w + after[rng() % after.size()];
    doc += rng() % 6 == 0 ? breaks[rng() % breaks.size()] : " ";
    if (shape.oddBytes && rng() % 97 == 0) doc += '\0';
    if (doc.size() - lineStart > lineLength) {
      doc += rng() % 5 == 0 ? "\r\n" : rng() % 9 == 0 ? "\r" : "\n";
      if (rng() % 11 == 0) doc += "\n";  // an empty line
      lineStart = doc.size();
      lineLength = rng() % shape.longLineOneIn == 0 ? 200 + rng() % 601 : 20 + rng() % 60;
    }
  }
  return doc;
}

}  // namespace lexomat::testing
