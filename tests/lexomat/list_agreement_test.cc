// The listing for scripts against the interactive listing: the same document
// with the same choices, once through the dialogue on the headless console
// (paging through every page of the listing and reading the words off the
// screen) and once through `lexomat --list`, must give the same words in the
// same order, with the same frequencies, capitals and totals.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "console/keys.h"
#include "lexomat/listing/list_run.h"
#include "lexomat/screens/driver.h"
#include "lexomat/screens/results.h"
#include "random_document.h"
#include "screen_fixture.h"

namespace lexomat {
namespace {

using testing::screenHas;
using testing::textAt;

struct Line {
  std::uint64_t freq;
  std::string word;
  bool operator==(const Line&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Line& l) {
  return out << l.freq << " " << l.word;
}

struct Listing {
  std::vector<Line> lines;
  std::string totals;    // the two totals, one line each
  bool partial = false;  // the problem notice, or status 3
};

// A chooser placement: the menu entry 1 BEGINNING, 2 END, 3 EITHER SIDE.
struct Choice {
  char c;
  int entry;
};

struct Case {
  std::string name;
  std::vector<Choice> choices;
  bool digits;
  std::vector<std::string> options;  // the same choices for --list
  testing::DocumentShape shape;
};

std::string trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  const std::size_t first = s.find_first_not_of(' ');
  return first == std::string::npos ? "" : s.substr(first);
}

// The entry at screen row `row` whose frequency field starts at `col`;
// false when the cells are blank.
bool entryAt(const console::Screen& s, int row, int col, int width, Line& line) {
  const std::string freq = trimmed(textAt(s, row, col, 4));
  if (freq.empty()) return false;
  line = {std::stoull(freq), trimmed(textAt(s, row, col + 6, width))};
  return true;
}

// The listing rows on the page shown, by listing row number.
void readPage(const console::Screen& s, const ListingPage& page, int uniqueWords,
              std::map<int, std::vector<Line>>& rows) {
  constexpr int kColumns[3] = {3, 28, 54};
  constexpr int kWidths[3] = {19, 20, 21};
  const int last = page.lastRow + (isLastPage(page) ? 1 : 0);
  for (int r = page.firstRow; r <= last; ++r) {
    std::vector<Line> entries;
    for (int c = 0; c < 3 && 3 * r - 2 + c <= uniqueWords; ++c) {
      Line line;
      if (entryAt(s, r - page.firstRow + 1, kColumns[c], kWidths[c], line)) entries.push_back(line);
    }
    rows[r] = entries;
  }
}

Listing interactiveListing(const std::string& path, const Case& c) {
  testing::ScreenFixture f;
  std::map<int, std::vector<Line>> rows;
  Listing result;
  int idle = 0;
  f.keys->whenIdle = [&](const console::Console& con, testing::RecordingBackend& keys) {
    if (++idle > 2000) return;  // lost: the run ends with Closed
    const console::Screen& s = con.screen;
    if (screenHas(s, kListingHelp.substr(1, 30))) {
      readPage(s, f.a.listing, f.a.words.wordTable.uniqueWords, rows);
      console::scriptKeys(keys, {isLastPage(f.a.listing) ? console::key::Esc : console::key::PgDn});
    } else if (screenHas(s, kSummaryPrompt.substr(1, 30))) {
      // The screen writes a number after a sign position (blank).
      result.totals = trimmed(textAt(s, 5, 20, 35)) + " " + trimmed(textAt(s, 5, 56, 25)) + "\n" +
                      trimmed(textAt(s, 8, 24, 27)) + " " + trimmed(textAt(s, 8, 52, 29)) + "\n";
      result.partial = screenHas(s, "A problem occurred");
      console::scriptKeys(keys, {console::key::Enter});
    } else if (screenHas(s, "NAME OF FILE TO BE PROCESSED")) {
      console::scriptText(keys, path + "\r");
    } else if (screenHas(s, "(y/n)")) {
      console::scriptText(keys, c.digits ? "y" : "n");
    } else if (screenHas(s, "SPECIAL CHARACTERS")) {
      for (const Choice& choice : c.choices) {
        const int index =
            static_cast<int>(std::find(kSpecialCharCodes.begin(), kSpecialCharCodes.end(),
                                       static_cast<std::uint8_t>(choice.c)) -
                             kSpecialCharCodes.begin());
        for (int i = 0; i < index; ++i) console::scriptKeys(keys, {console::key::Right});
        console::scriptKeys(keys, {console::key::Enter});
        for (int i = 1; i < choice.entry; ++i) console::scriptKeys(keys, {console::key::Right});
        console::scriptKeys(keys, {console::key::Enter});  // back on "!"
      }
      console::scriptKeys(keys, {console::key::Esc});
    } else if (screenHas(s, "bypass introduction")) {
      console::scriptKeys(keys, {console::key::Esc});
    } else {
      console::scriptKeys(keys, {console::key::Enter});
    }
  };
  runAnalyser(f.a);
  for (const auto& [r, entries] : rows)
    result.lines.insert(result.lines.end(), entries.begin(), entries.end());
  return result;
}

std::string contents(int fd) {
  std::string text;
  char buf[65536];
  lseek(fd, 0, SEEK_SET);
  for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) text.append(buf, n);
  close(fd);
  return text;
}

Listing scriptListing(const std::string& path, const Case& c, int& status) {
  std::vector<std::string> args = {"--list"};
  args.insert(args.end(), c.options.begin(), c.options.end());
  args.push_back(path);
  ListStreams io;
  io.out = memfd_create("out", MFD_CLOEXEC);
  io.err = memfd_create("err", MFD_CLOEXEC);
  status = runListCommand(args, io);
  Listing result;
  std::istringstream out(contents(io.out));
  for (std::string line; std::getline(out, line);) {
    const std::size_t tab = line.find('\t');
    result.lines.push_back({std::stoull(line.substr(0, tab)), line.substr(tab + 1)});
  }
  const std::string err = contents(io.err);
  const std::size_t second = err.find('\n', err.find('\n') + 1);
  result.totals = err.substr(0, second + 1);
  result.partial = status == kListTableFull;
  return result;
}

TEST(ListAgreement, ScriptsGetTheInteractiveListing) {
  // Base words of at most 12 characters and at most 3 punctuation marks
  // kept: no listed word runs into the next column on screen.
  const std::vector<Case> cases = {
      {"nothing chosen, digits kept", {}, true, {}, {300, 4000, 12, 6, false}},
      {"punctuation chosen, digits stripped",
       {{'(', 1}, {'\'', 2}, {'-', 3}, {'.', 2}, {'"', 3}},
       false,
       {"--begin", "(", "--end", "'.", "--either", "-\"", "--no-digits"},
       {300, 4000, 12, 6, false}},
      {"a character chosen twice, the last placement counts",
       {{'[', 2}, {'[', 1}, {'!', 3}},
       true,
       {"--begin", "[", "--either=!"},
       {300, 4000, 12, 6, false}},
      // The listing holds every word unless told the screens' capacity.
      {"the table full", {}, true, {"--capacity", "2900"}, {40000, 40000, 12, 8, false}},
  };
  std::mt19937 rng(19);
  for (const Case& c : cases) {
    const textkit_test::TempDir dir("lexomat-agree");
    const std::string path = dir.write("doc.txt", testing::randomDocument(rng, c.shape));

    const Listing screen = interactiveListing(path, c);
    int status = -1;
    const Listing script = scriptListing(path, c, status);
    EXPECT_EQ(status, c.name == "the table full" ? kListTableFull : kListDone) << c.name;
    EXPECT_EQ(script.partial, screen.partial) << c.name;
    EXPECT_EQ(script.totals, screen.totals) << c.name;
    ASSERT_GT(screen.lines.size(), 60u) << c.name << ": more than one page";
    EXPECT_EQ(script.lines, screen.lines) << c.name;
  }
}

}  // namespace
}  // namespace lexomat
