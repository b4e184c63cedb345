// The pool of a table's texts: every entry reads back as it was given,
// whatever was given to the others before and after it, its place leads
// to its text and its entry number, and eight bytes may always be read
// past a text's end.
#include "lexomat/words/word_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lexomat {
namespace {

// The pool beside a plain list of strings, step by step.
void expectSame(const WordTexts& texts, const std::vector<std::string>& plain,
                const std::string& step) {
  ASSERT_EQ(texts.size(), plain.size()) << step;
  for (std::size_t k = 0; k < plain.size(); ++k) {
    ASSERT_EQ(texts[k], plain[k]) << step << ", entry " << k;
    // Its place leads to its characters and back to its entry, as an
    // index's slot holding it finds them.
    if (k > 0) {
      ASSERT_NE(texts.placeOf(k), 0u) << step << ", entry " << k;
      ASSERT_EQ(texts.charactersAt(texts.placeOf(k)), texts[k].data()) << step << ", entry " << k;
      ASSERT_EQ(texts.entryAt(texts.placeOf(k)), k) << step << ", entry " << k;
    }
    // The pad: the bytes past the end can be read (ASan would say if not).
    const char* end = texts[k].data() + texts[k].size();
    volatile char past = end[WordTexts::kPad - 1];
    (void)past;
  }
}

TEST(WordTexts, EveryEntryReadsBackAsGivenThroughAdditionsAndChanges) {
  WordTexts texts;
  std::vector<std::string> plain{std::string()};
  expectSame(texts, plain, "empty");
  struct Step {
    enum { add, set } kind;
    std::size_t entry;  // for set
    std::string text;
  };
  const std::vector<Step> steps = {
      {Step::add, 0, "ant"},
      {Step::add, 0, ""},  // an empty text among others
      {Step::add, 0, std::string(300, 'q')},
      {Step::add, 0, "abcdefghijklmnop"},
      {Step::set, 1, "Ant"},                     // the same length, in place
      {Step::set, 3, "queue"},                   // shorter, in place
      {Step::set, 1, "antelopes-and-gazelles"},  // longer, after the last
      {Step::add, 0, std::string("nul\0in", 6)},
      {Step::set, 2, "x"},
  };
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const Step& s = steps[i];
    if (s.kind == Step::add) {
      texts.push_back(s.text);
      plain.push_back(s.text);
    } else {
      texts.set(s.entry, s.text);
      plain[s.entry] = s.text;
    }
    expectSame(texts, plain, "step " + std::to_string(i));
  }
  // Growth many times over: the views read afresh, the texts moved whole.
  for (int i = 0; i < 5000; ++i) {
    const std::string w = "w" + std::to_string(i * 7919);
    texts.roomForOne(w.size());
    texts.push_back(w);
    plain.push_back(w);
  }
  expectSame(texts, plain, "grown");
  WordTexts copy = texts;
  EXPECT_TRUE(copy == texts);
  copy.set(5, "other");
  EXPECT_FALSE(copy == texts);
}

// Laid out in one go, each entry placed once at its chosen start, as the
// gathering does from several threads.
TEST(WordTexts, ATableLaidOutInOneGoReadsAsOneAddedToInTurn) {
  const std::vector<std::string> words = {"", "b", "cc", "a-longer-word-of-thirty-characters", "d"};
  std::size_t bytes = 0;
  for (std::size_t k = 1; k < words.size(); ++k) bytes += WordTexts::footprint(words[k].size());
  WordTexts laid;
  laid.layOut(words.size(), bytes + 10);  // room to spare, given back at the end
  std::size_t at = bytes;                 // placed back to front
  for (std::size_t k = words.size(); k-- > 1;) {
    at -= WordTexts::footprint(words[k].size());
    laid.place(k, at, words[k]);
  }
  laid.endLayOut(bytes);
  EXPECT_EQ(laid.bytes(), bytes);
  expectSame(laid, words, "laid out");
  WordTexts added;
  for (std::size_t k = 1; k < words.size(); ++k) added.push_back(words[k]);
  EXPECT_TRUE(laid == added);
  laid.push_back("after");  // goes on as any pool
  EXPECT_EQ(laid[words.size()], "after");
}

}  // namespace
}  // namespace lexomat
