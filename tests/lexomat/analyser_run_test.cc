// The whole analyser on the headless console, driven as a person would: the
// next key is chosen by what the screen shows, so the run goes through the
// introduction and the chooser whatever they look like.
#include <gtest/gtest.h>

#include <string>

#include "console/keys.h"
#include "lexomat/screens/driver.h"
#include "lexomat/screens/recovery.h"
#include "lexomat/screens/results.h"
#include "screen_fixture.h"
#include "temp_dir.h"

namespace lexomat {
namespace {

using testing::rowAt;
using testing::screenHas;
using testing::textAt;

// A screen line with three entries at columns 3, 28 and 54.
std::string listingRow(const std::string& left, const std::string& middle,
                       const std::string& right) {
  std::string line(80, ' ');
  line.replace(2, left.size(), left);
  line.replace(27, middle.size(), middle);
  line.replace(53, right.size(), right);
  return line;
}

TEST(AnalyserRun, FromStartThroughABadNameToTheListing) {
  const textkit_test::TempDir temp("lexomat-run");
  const std::string doc =
      temp.write("doc.txt", "The cat sat.  The dog saw the cat\nwe met Smith\n");

  testing::ScreenFixture f;
  int names = 0;
  int idle = 0;
  bool listingSeen = false;
  f.keys->whenIdle = [&](const console::Console& con, testing::RecordingBackend& keys) {
    if (++idle > 40) return;  // lost: let the run end with Closed
    const console::Screen& s = con.screen;
    if (screenHas(s, kListingHelp.substr(1, 30))) {
      listingSeen = true;
      console::scriptKeys(keys, {console::key::Esc});
    } else if (screenHas(s, "Press any key to see frequency listing")) {
      console::scriptKeys(keys, {console::key::Enter});
    } else if (screenHas(s, "NAME OF FILE TO BE PROCESSED")) {
      console::scriptText(keys, (names++ == 0 ? temp.file("missing.txt") : doc) + "\r");
    } else if (screenHas(s, "(y/n)")) {
      console::scriptText(keys, "y");
    } else if (screenHas(s, "bypass introduction") || screenHas(s, "SPECIAL CHARACTERS")) {
      console::scriptKeys(keys, {console::key::Esc});
    } else {
      console::scriptKeys(keys, {console::key::Enter});  // a page of text
    }
  };
  runAnalyser(f.a);

  EXPECT_TRUE(listingSeen);
  EXPECT_EQ(names, 2);
  // The second prompt stood on row 4, under the message.
  bool retrySeen = false;
  for (const testing::Seen& seen : f.keys->seen)
    if (textAt(seen.screen, 2, 24, 32) == kBadNameMessage &&
        textAt(seen.screen, 4, 1, 28) == "NAME OF FILE TO BE PROCESSED")
      retrySeen = true;
  EXPECT_TRUE(retrySeen);
  const console::Screen& s = f.con.screen;
  EXPECT_EQ(rowAt(s, 1), listingRow("   2  cat", "   1  dog", "   1  met"));
  EXPECT_EQ(rowAt(s, 2), listingRow("   1  sat", "   1  saw", "   1  Smith"));
  EXPECT_EQ(rowAt(s, 3), listingRow("   3  the", "   1  we", ""));
  EXPECT_EQ(f.a.words.wordTable.totalWords, 11u);
  EXPECT_FALSE(f.a.problemFlag);
  EXPECT_EQ(f.a.document.fd, -1);  // closed at the end
}

}  // namespace
}  // namespace lexomat
