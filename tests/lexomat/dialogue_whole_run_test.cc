// The whole analyser on the headless console: the choices made in the
// dialogue show in the listing of a small document.
#include <unistd.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "dialogue_fixture.h"
#include "lexomat/screens/driver.h"
#include "temp_dir.h"

namespace {

using dialogue_test::DialogueTest;
using namespace textkit_test;  // the screen checks
namespace key = console::key;

constexpr const char* kDocument = "(aside) -dash- 123 abc42 (open close) end( x- #7\r\n";

class WholeRunTest : public DialogueTest {
 protected:
  textkit_test::TempDir dir{"lexdialog"};

  void SetUp() override {
    DialogueTest::SetUp();
    dir.write("doc.txt", kDocument);
  }

  // The words of the listing on screen: each entry is a frequency and a word.
  std::set<std::string> listedWords() const {
    std::set<std::string> words;
    for (int row = 0; row < 22; ++row) {
      std::istringstream in(console::rowText(con, row));
      std::string frequency, word;
      while (in >> frequency >> word) words.insert(word);
    }
    return words;
  }
  void typeDocumentNameAndFinish() {
    type(dir.file("doc.txt") + "\r");
    type(" ");   // past the summary
    pressEsc();  // end the listing
  }
};

TEST_F(WholeRunTest, ChosenCharactersStayOnWordsAndDigitsGo) {
  pressEsc();                                               // skip the introduction
  for (int i = 0; i < 4; ++i) press({key::Right});          // "("
  press({key::Enter, key::Enter});                          // at BEGINNING
  for (int i = 0; i < 9; ++i) press({key::Right});          // "-"
  press({key::Enter, key::Right, key::Right, key::Enter});  // EITHER SIDE
  pressEsc();
  type("n");
  typeDocumentNameAndFinish();
  lexomat::runAnalyser(a);
  EXPECT_EQ(listedWords(),
            (std::set<std::string>{"#", "(aside", "(open", "-dash-", "abc", "close", "end", "x-"}));
  EXPECT_TRUE(keys->input.empty());
}

TEST_F(WholeRunTest, WithoutChoicesPunctuationGoesAndDigitsStay) {
  pressEsc();
  pressEsc();
  type("y");
  typeDocumentNameAndFinish();
  lexomat::runAnalyser(a);
  EXPECT_EQ(listedWords(), (std::set<std::string>{"#7", "123", "abc42", "aside", "close", "dash",
                                                  "end", "open", "x"}));
}

}  // namespace
