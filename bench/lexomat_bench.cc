// Times lexomat from the file name to the summary screen on the headless
// console, and the word path alone with no screen, over one document; then
// the word path by the classic rules and by today's (--unicode) in
// interleaved rounds, over that document and, when given, a second one
// (a UTF-8 version of it); then the listing's F and / on tables of a
// million and three million words. Prints figures; it checks nothing.
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "console/screen.h"
#include "console/text_output.h"
#include "headless.h"
#include "lexomat/screens/analyser.h"
#include "lexomat/screens/driver.h"
#include "lexomat/screens/listing_order.h"
#include "lexomat/screens/recovery.h"
#include "lexomat/screens/results.h"
#include "lexomat/screens/screen_text.h"
#include "lexomat/screens/word_find.h"
#include "lexomat/words/accept_table.h"
#include "lexomat/words/recapitalise.h"
#include "lexomat/words/table_capacity.h"
#include "lexomat/words/word_order.h"
#include "lexomat/words/word_path.h"

namespace {

double now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct Figures {
  double seconds;
  std::uint64_t totalWords;
  int uniqueWords;
  int presents;
};

// The interactive road: prompt, typed name, processing screen with its
// dots, the failure handler's end of document (the driver's prompt loop),
// the summary screen drawn.
Figures headlessRun(const std::string& path) {
  console::Console con;
  console::HeadlessBackend& hb = console::useHeadless(con);
  lexomat::Analyser a;
  a.con = &con;
  console::setColours(con, lexomat::kNormalFg, lexomat::kNormalBg);
  console::clearScreen(con);
  lexomat::buildAcceptTable(a.words.acceptTable, a.words.excludeDigits);
  console::scriptText(hb, path + "\r");
  const double start = now();
  lexomat::readDocumentFromPrompt(a);
  lexomat::recapitalise(a.words.wordTable);
  lexomat::showSummary(a);
  console::present(con);
  const double seconds = now() - start;
  lexomat::closeDocument(a.document);
  return {seconds, a.words.wordTable.totalWords, a.words.wordTable.uniqueWords, hb.presents};
}

// The word path alone: reading, extraction, case treatment, the table.
Figures wordPathRun(const std::string& path, bool unicode = false) {
  lexomat::WordPath w;
  w.unicode = unicode;
  lexomat::buildAcceptTable(w.acceptTable, w.excludeDigits);
  lexomat::DocumentReader document;
  const double start = now();
  if (lexomat::openDocument(document, path) == lexomat::kNoFailure)
    lexomat::analyseDocument(w, document);
  const double seconds = now() - start;
  lexomat::closeDocument(document);
  return {seconds, w.wordTable.totalWords, w.wordTable.uniqueWords, 0};
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double mebibytes(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    std::perror(path.c_str());
    std::exit(1);
  }
  return static_cast<double>(st.st_size) / (1 << 20);
}

// The two rule sets side by side: seven rounds, each running all of them,
// so that the machine's moods fall on all alike. The UTF-8 version holds
// the same text as written today; the classic rules would cut its words
// apart (and fill their table), so --unicode on it is set against the
// classic rules on the ASCII original.
void compareRules(const std::string& ascii, const std::string& utf8) {
  std::vector<double> classic, unicode, today;
  Figures c{}, u{}, t{};
  for (int round = 0; round < 7; ++round) {
    c = wordPathRun(ascii, false);
    u = wordPathRun(ascii, true);
    classic.push_back(c.seconds);
    unicode.push_back(u.seconds);
    if (!utf8.empty()) {
      t = wordPathRun(utf8, true);
      today.push_back(t.seconds);
    }
  }
  const double mc = median(classic), mu = median(unicode);
  const double mib = mebibytes(ascii);
  std::printf("word path by rule set, medians of 7 interleaved rounds:\n");
  std::printf("  classic rules, ASCII document:    %.3f s  %.1f MiB/s  %d different words\n", mc,
              mib / mc, c.uniqueWords);
  std::printf(
      "  --unicode, ASCII document:        %.3f s  %.1f MiB/s  %d different words"
      "  (%.2fx the classic time; target <= 1.5x)\n",
      mu, mib / mu, u.uniqueWords, mu / mc);
  if (utf8.empty()) return;
  const double mt = median(today);
  std::printf(
      "  --unicode, its UTF-8 version:     %.3f s  %.1f MiB/s  %d different words"
      "  (%.2fx the classic time on the original)\n",
      mt, mebibytes(utf8) / mt, t.uniqueWords, mt / mc);
}

// The listing's keys on a table of `words` different words whose
// frequencies fall as a word list's do (word k of the random order seen
// about a million / k times): F the first time (the frequency order made),
// F again and back (kept), and / (the word found, its place in the order on
// show). Medians of five.
void listingKeys(int words) {
  lexomat::WordTable t;
  t.search = lexomat::TableSearch::hashed;
  lexomat::applyCapacity(t, 0);
  std::uint64_t seed = 88172645463325252u;
  std::vector<std::string> texts;
  for (int k = 1; k <= words; ++k) {
    seed ^= seed << 13, seed ^= seed >> 7, seed ^= seed << 17;
    texts.push_back("w" + std::to_string(seed % 100000000000u));
    const int times = static_cast<int>(std::max<std::int64_t>(1, 1000000 / k));
    for (int i = 0; i < std::min(times, 3); ++i)
      lexomat::recordWord(t, texts.back(), lexomat::kCommonWord);
  }
  lexomat::putInOrder(t);
  // The counts of a long document, without reading one.
  for (int k = 1; k <= t.uniqueWords; ++k)
    t.wordFreq[k] = static_cast<std::uint64_t>(std::max(1, 1000000 / k));
  std::vector<double> sort, first, again, find;
  for (int round = 0; round < 5; ++round) {
    double start = now();
    const std::vector<int> byFrequency = entriesInOrder(t, lexomat::WordOrder::frequency);
    sort.push_back(now() - start);
    lexomat::ListingOrder o;
    start = now();
    lexomat::switchOrder(t, o);
    first.push_back(now() - start);
    lexomat::switchOrder(t, o);
    start = now();
    lexomat::switchOrder(t, o);
    again.push_back(now() - start);
    start = now();
    const int entry = lexomat::findEntry(t, texts[texts.size() / 2], false);
    const int position = lexomat::positionOf(listedEntries(t, o), t.uniqueWords, entry);
    find.push_back(now() - start);
    if (position == 0 || byFrequency.empty()) std::printf("  (the word was not found)\n");
  }
  std::printf("listing keys, %d different words (medians of 5):\n", t.uniqueWords);
  std::printf("  entriesInOrder by frequency:   %.1f ms\n", 1e3 * median(sort));
  std::printf("  F, the first time:             %.1f ms\n", 1e3 * median(first));
  std::printf("  F again (the order kept):      %.3f ms\n", 1e3 * median(again));
  std::printf("  /, in frequency order:         %.2f ms\n", 1e3 * median(find));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: lexomat_bench DOCUMENT [UTF-8-DOCUMENT]\n");
    return 2;
  }
  const std::string path = argv[1];
  const double mib = mebibytes(path);
  Figures best[2] = {{1e9, 0, 0, 0}, {1e9, 0, 0, 0}};
  for (int run = 0; run < 3; ++run) {
    const Figures h = headlessRun(path);
    const Figures w = wordPathRun(path);
    if (h.seconds < best[0].seconds) best[0] = h;
    if (w.seconds < best[1].seconds) best[1] = w;
  }
  std::printf("document: %.1f MiB, %llu words, %d different\n", mib,
              static_cast<unsigned long long>(best[0].totalWords), best[0].uniqueWords);
  std::printf("headless, file name to summary: %.3f s  %.1f MiB/s  (%d presents)\n",
              best[0].seconds, mib / best[0].seconds, best[0].presents);
  std::printf("word path alone, no screen:     %.3f s  %.1f MiB/s\n", best[1].seconds,
              mib / best[1].seconds);
  compareRules(path, argc == 3 ? argv[2] : "");
  listingKeys(1000000);
  listingKeys(3000000);
  return 0;
}
