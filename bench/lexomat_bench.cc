// Times lexomat from the file name to the summary screen on the headless
// console, and the word path alone with no screen, over one document.
// Prints figures; it checks nothing.
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "console/console.h"
#include "console/headless.h"
#include "lexomat/accept_table.h"
#include "lexomat/analyser.h"
#include "lexomat/driver.h"
#include "lexomat/recovery.h"
#include "lexomat/results.h"
#include "lexomat/word_path.h"

namespace {

double now() {
  return std::chrono::duration<double>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

struct Figures {
  double seconds;
  std::uint64_t totalWords;
  int uniqueWords;
  int presents;
};

// The interactive road: prompt, typed name, processing screen with its
// dots, the failure handler's end of document, the summary screen drawn.
Figures headlessRun(const std::string& path) {
  console::Console con;
  console::HeadlessBackend& hb = console::useHeadless(con);
  lexomat::Analyser a;
  a.con = &con;
  console::setColours(con, lexomat::kNormalFg, lexomat::kNormalBg);
  console::clearScreen(con);
  lexomat::buildAcceptTable(a);
  console::scriptText(hb, path + "\r");
  const double start = now();
  lexomat::FailureCode code = lexomat::askFileName(a);
  if (code == lexomat::kNoFailure) code = lexomat::processDocument(a);
  lexomat::handleFailure(a, code);
  lexomat::recapitalise(a.wordTable);
  lexomat::showSummary(a);
  console::present(con);
  const double seconds = now() - start;
  lexomat::closeDocument(a.document);
  return {seconds, a.wordTable.totalWords, a.wordTable.uniqueWords,
          hb.presents};
}

// The word path alone: reading, extraction, case treatment, the table.
Figures wordPathRun(const std::string& path) {
  lexomat::Analyser a;
  lexomat::buildAcceptTable(a);
  const double start = now();
  if (lexomat::openDocument(a.document, path) == lexomat::kNoFailure)
    lexomat::analyseDocument(a);
  const double seconds = now() - start;
  lexomat::closeDocument(a.document);
  return {seconds, a.wordTable.totalWords, a.wordTable.uniqueWords, 0};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: lexomat_bench DOCUMENT\n");
    return 2;
  }
  const std::string path = argv[1];
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    std::perror(path.c_str());
    return 1;
  }
  const double mib = static_cast<double>(st.st_size) / (1 << 20);
  Figures best[2] = {{1e9, 0, 0, 0}, {1e9, 0, 0, 0}};
  for (int run = 0; run < 3; ++run) {
    const Figures h = headlessRun(path);
    const Figures w = wordPathRun(path);
    if (h.seconds < best[0].seconds) best[0] = h;
    if (w.seconds < best[1].seconds) best[1] = w;
  }
  std::printf("document: %.1f MiB, %llu words, %d different\n", mib,
              static_cast<unsigned long long>(best[0].totalWords),
              best[0].uniqueWords);
  std::printf("headless, file name to summary: %.3f s  %.1f MiB/s  (%d presents)\n",
              best[0].seconds, mib / best[0].seconds, best[0].presents);
  std::printf("word path alone, no screen:     %.3f s  %.1f MiB/s\n",
              best[1].seconds, mib / best[1].seconds);
  return 0;
}
