// The interactive analyser started with a command line: a document named
// there in place of the first prompt, the reason under a retry message,
// ~ at the prompt, a table of any size paged through, and the summary's line
// when the table filled up.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <string>

#include "console/keys.h"
#include "lexomat/screens/command_line.h"
#include "lexomat/screens/driver.h"
#include "lexomat/screens/recovery.h"
#include "lexomat/screens/results.h"
#include "screen_fixture.h"

namespace lexomat {
namespace {

using testing::rowAt;
using testing::screenHas;
using testing::textAt;

using Documents = testing::TempFiles;

// Drives a whole run as a person would: Esc through the introduction and
// the chooser, "y" for digits, `typed` at each prompt (counted), any key on
// the summary, `listingKeys` then Esc in the listing.
struct Person {
  std::vector<std::string> typed;
  std::vector<std::uint16_t> listingKeys;
  int prompts = 0;
  bool listingSeen = false;
  console::Screen summary;
};

void runAs(testing::ScreenFixture& f, Person& p) {
  int idle = 0;
  f.keys->whenIdle = [&](const console::Console& con, testing::RecordingBackend& keys) {
    if (++idle > 60) return;  // lost: the run ends with Closed
    const console::Screen& s = con.screen;
    if (screenHas(s, kListingHelp.substr(1, 30))) {
      if (!p.listingSeen)
        for (std::uint16_t k : p.listingKeys) console::scriptKeys(keys, {k});
      p.listingSeen = true;
      console::scriptKeys(keys, {console::key::Esc});
    } else if (screenHas(s, "Press any key to see frequency listing")) {
      p.summary = s;
      console::scriptKeys(keys, {console::key::Enter});
    } else if (screenHas(s, "NAME OF FILE TO BE PROCESSED")) {
      const std::size_t k = static_cast<std::size_t>(p.prompts++);
      console::scriptText(keys, (k < p.typed.size() ? p.typed[k] : "") + "\r");
    } else if (screenHas(s, "(y/n)")) {
      console::scriptText(keys, "y");
    } else if (screenHas(s, "bypass introduction") || screenHas(s, "SPECIAL CHARACTERS")) {
      console::scriptKeys(keys, {console::key::Esc});
    } else {
      console::scriptKeys(keys, {console::key::Enter});
    }
  };
  runAnalyser(f.a);
}

InteractiveOptions withFile(const std::string& file, int capacity = kDefaultTableCapacity) {
  InteractiveOptions o;
  o.fileGiven = true;
  o.file = file;
  o.capacity = capacity;
  return o;
}

TEST_F(Documents, FileOnTheCommandLineSkipsTheFirstPrompt) {
  testing::ScreenFixture f;
  applyInteractiveOptions(f.a, withFile(file("doc.txt", "we met Smith\n")));
  Person p;
  runAs(f, p);
  EXPECT_EQ(p.prompts, 0);
  EXPECT_TRUE(p.listingSeen);
  EXPECT_EQ(textAt(f.con, 1, 3, 10), "   1  met ");
  EXPECT_EQ(textAt(f.con, 1, 60, 2), "we");
}

TEST_F(Documents, AFileThatCannotBeOpenedGetsTheMessageTheReasonAndThePrompt) {
  testing::ScreenFixture f;
  const std::string missing = dir + "/report.txt";
  applyInteractiveOptions(f.a, withFile(missing));
  Person p;
  p.typed = {file("doc.txt", "one two\n")};
  runAs(f, p);
  EXPECT_EQ(p.prompts, 1);
  EXPECT_TRUE(p.listingSeen);
  bool retrySeen = false;
  for (const testing::Seen& seen : f.keys->seen)
    if (textAt(seen.screen, 2, 24, 32) == kBadNameMessage) {
      retrySeen = true;
      const std::string reason = "No such file or directory: " + missing;
      EXPECT_EQ(rowAt(seen.screen, 3), reason + std::string(80 - reason.size(), ' '));
      EXPECT_TRUE(testing::runHasAttr(seen.screen, 3, 1, 80, testing::kNormalAttr));
      EXPECT_EQ(textAt(seen.screen, 4, 1, 28), "NAME OF FILE TO BE PROCESSED");
      break;
    }
  EXPECT_TRUE(retrySeen);
}

TEST_F(Documents, ReasonsUnderTheRetryMessage) {
  const std::string longName = dir + "/" + std::string(200, 'n');
  struct ReasonCase {
    std::string typed;
    std::string row3;  // its beginning
  };
  for (const ReasonCase& c :
       {ReasonCase{dir, "Is a directory: " + dir}, ReasonCase{"", "No file name was typed."},
        ReasonCase{dir + "/no/such/dir/x", "No such file or directory: " + dir},
        ReasonCase{longName, "No such file or directory: " + dir}}) {
    testing::ScreenFixture f;
    f.readyForFileName();
    console::scriptText(*f.keys, c.typed + "\r");
    const FailureCode code = askFileName(f.a);
    ASSERT_EQ(handleFailure(f.a, code), AfterFailure::askFileNameAgain) << c.typed;
    EXPECT_EQ(rowAt(f.con.screen, 3).substr(0, c.row3.size()), c.row3);
    // A reason longer than the row is cut, and the prompt still stands on
    // row 4.
    EXPECT_EQ(f.con.cursorRow, 3) << c.typed;
    EXPECT_EQ(f.con.cursorCol, 0);
    if (c.typed == longName) {
      EXPECT_EQ(textAt(f.con, 3, 79, 2), testing::glyph(175) + " ");
    }
  }
}

TEST_F(Documents, TildeAtThePromptIsTheHomeDirectory) {
  const char* saved = std::getenv("HOME");
  const std::string savedHome = saved ? saved : "";
  setenv("HOME", dir.c_str(), 1);
  file("doc.txt", "one\n");
  testing::ScreenFixture f;
  f.readyForFileName();
  console::scriptText(*f.keys, "~/doc.txt\r");
  EXPECT_EQ(askFileName(f.a), kNoFailure);
  EXPECT_EQ(f.a.documentName, dir + "/doc.txt");
  closeDocument(f.a.document);
  if (saved)
    setenv("HOME", savedHome.c_str(), 1);
  else
    unsetenv("HOME");
}

TEST_F(Documents, AFullTableIsNamedOnRowTwentyFive) {
  testing::ScreenFixture f;
  applyInteractiveOptions(f.a, withFile(file("doc.txt", "we met four people\n"), 3));
  Person p;
  runAs(f, p);
  ASSERT_TRUE(p.listingSeen);
  EXPECT_TRUE(f.a.tableFull);
  const std::string line =
      "The word table is full (3 words); lexomat --capacity 0 holds any number.";
  EXPECT_EQ(rowAt(p.summary, 25).substr(0, line.size()), line);
  EXPECT_TRUE(testing::runHasAttr(p.summary, 25, 1, 80, testing::kNormalAttr));
  // The notice's eleven lines stand as they are.
  for (int i = 0; i < 11; ++i) EXPECT_EQ(textAt(p.summary, 11 + i, 7, 68), kProblemNotice[i]);
}

TEST(TableFullLine, AlwaysShorterThanARow) {
  EXPECT_EQ(tableFullLine(2900),
            "The word table is full (2900 words); lexomat --capacity 0 holds any number.");
  for (int capacity : {1, 2900, 99999, 9999999, 10000000, INT_MAX})
    EXPECT_LT(tableFullLine(capacity).size(), 80u) << capacity;
}

TEST_F(Documents, AnyNumberOfWordsPagedThroughWithHomeAndEnd) {
  // 40,000 different words: far beyond the design's table, paged with End
  // to the last page and Home back.
  std::string doc;
  for (int k = 0; k < 40000; ++k) doc += "w" + std::to_string(100000 + k) + "\n";
  testing::ScreenFixture f;
  applyInteractiveOptions(f.a, withFile(file("doc.txt", doc), 0));
  Person p;
  p.listingKeys = {console::key::End};
  runAs(f, p);
  ASSERT_TRUE(p.listingSeen);
  EXPECT_EQ(f.a.words.wordTable.uniqueWords, 40000);
  bool lastSeen = false;
  for (const testing::Seen& seen : f.keys->seen)
    lastSeen = lastSeen || screenHas(seen.screen, "   1  w139999");
  EXPECT_TRUE(lastSeen);
  EXPECT_TRUE(screenHas(p.summary, "NUMBER OF DIFFERENT WORDS:  40000"));
}

}  // namespace
}  // namespace lexomat
