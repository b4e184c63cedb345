// The interactive program reading on threads against --threads 1, on the
// headless console: the processing screen as the reading leaves it (every
// dot where one thread puts it, scrolled as far), the code the failure
// handler gets, and the summary screen (totals, and the notice when the
// table fills), with the default table, a small one and none.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "lexomat/screens/command_line.h"
#include "lexomat/screens/driver.h"
#include "lexomat/screens/results.h"
#include "lexomat/words/recapitalise.h"
#include "random_document.h"
#include "screen_fixture.h"

namespace lexomat {
namespace {

using testing::rowAt;

struct Shown {
  FailureCode code = kNoFailure;
  std::string processing;  // the rows, then the cursor
  std::string summary;
  bool operator==(const Shown&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Shown& s) {
  return out << "code " << s.code << "\n" << s.processing << "\n" << s.summary;
}

std::string rows(const console::Console& con) {
  std::string text;
  for (int r = 0; r < con.screen.rows(); ++r) text += rowAt(con.screen, r) + "\n";
  return text + "cursor " + std::to_string(con.cursorRow) + "," + std::to_string(con.cursorCol);
}

Shown readShown(const std::string& path, int threads, int capacity) {
  testing::ScreenFixture f;
  f.readyForFileName();
  InteractiveOptions o;
  o.fileGiven = true;
  o.file = path;
  o.capacity = capacity;
  o.threads = threads;
  applyInteractiveOptions(f.a, o);
  Shown s;
  PromptLoopHooks hooks;
  hooks.afterAttempt = [&](FailureCode code) {
    s.code = code;
    s.processing = rows(f.con);
  };
  readDocumentFromPrompt(f.a, hooks);
  recapitalise(f.a.words.wordTable, f.a.words.unicode);
  showSummary(f.a);
  s.summary = rows(f.con);
  closeDocument(f.a.document);
  return s;
}

using InteractiveThreads = testing::TempFiles;

TEST_F(InteractiveThreads, EveryCoreShowsWhatOneThreadShows) {
  std::mt19937 rng(5);
  testing::DocumentShape shape;
  shape.vocabulary = 4000;  // more than the default table holds
  shape.words = 120000;
  shape.oddBytes = true;
  const std::string large = file("large.txt", testing::randomDocument(rng, shape));
  shape.vocabulary = 300;
  shape.words = 3000;
  const std::string small = file("small.txt", testing::randomDocument(rng, shape));
  const std::string ctrlZ = file("ctrl-z.txt", "Before it.  The end\x1a after it\n");
  for (const std::string& path : {large, small, ctrlZ})
    for (const int capacity : {kDefaultTableCapacity, 100, 0}) {
      const Shown one = readShown(path, 1, capacity);
      for (const int threads : {2, 7})
        EXPECT_EQ(readShown(path, threads, capacity), one)
            << path << ", capacity " << capacity << ", " << threads << " threads";
    }
  // The default table does fill on the large document.
  EXPECT_EQ(readShown(large, 1, kDefaultTableCapacity).code, kTableFull);
}

}  // namespace
}  // namespace lexomat
