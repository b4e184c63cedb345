// Figures for the console's hot paths: a long run of single dots through
// the text output (what the analyser writes per line read), a document's
// dots in bursts (what the reading on threads writes) one at a time, a
// row's worth a text item and as runs, and the frames the terminal backend
// would send for it. Prints its figures; asserts none.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "console/render.h"
#include "console/screen.h"
#include "console/text_output.h"
#include "headless.h"

namespace {

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The 200 MiB benchmark document's dots, in bursts of a part's pieces.
constexpr std::uint64_t kDocumentDots = 3'000'000;
constexpr std::uint64_t kBurst = 15'000;

enum class Way { oneAtATime, rowPerItem, run };

double burstsSeconds(Way way) {
  using namespace console;
  Console con;
  useHeadless(con);
  setColours(con, 1, 3);
  clearScreen(con);
  setCursor(con, 11, 48);
  static const std::string kRow(kCols, '.');
  auto start = std::chrono::steady_clock::now();
  for (std::uint64_t left = kDocumentDots; left > 0;) {
    std::uint64_t burst = std::min(left, kBurst);
    left -= burst;
    if (way == Way::run) {
      writeRun(con, '.', burst);
      continue;
    }
    while (burst > 0) {
      // A row's worth never starts a new row first: what is left of the row.
      std::uint64_t n =
          way == Way::oneAtATime ? 1 : std::min<std::uint64_t>(burst, kCols - con.cursorCol);
      writeText(con, std::string_view(kRow).substr(0, n));
      burst -= n;
    }
  }
  return secondsSince(start);
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main() {
  using namespace console;
  constexpr int kDots = 2'000'000;
  {
    Console con;
    HeadlessBackend& hb = useHeadless(con);
    setColours(con, 1, 3);
    clearScreen(con);
    setCursor(con, 11, 48);
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kDots; ++i) writeText(con, ".");
    double s = secondsSince(start);
    std::printf("dots through writeText: %d in %.3f s = %.1f ns per dot, %d frames presented\n",
                kDots, s, s * 1e9 / kDots, hb.presents);
  }
  {
    // Worst case for a frame: the dots scroll the text rows, so every frame
    // redraws rows 0-23.
    Console con;
    useHeadless(con);
    setColours(con, 1, 3);
    clearScreen(con);
    Display display;
    RenderOptions options;
    invalidate(display, true);
    renderFrame(display, con, options);
    constexpr int kFrames = 2000;
    std::size_t bytes = 0;
    auto start = std::chrono::steady_clock::now();
    for (int f = 0; f < kFrames; ++f) {
      for (int i = 0; i < 80; ++i) writeText(con, f % 2 ? "." : ":");
      bytes += renderFrame(display, con, options).size();
    }
    double s = secondsSince(start);
    std::printf(
        "scrolled frames: %.1f us and %zu bytes per frame (at most 30 frames a second: "
        "%.0f KB/s to the terminal)\n",
        s * 1e6 / kFrames, bytes / kFrames, bytes / kFrames * 30 / 1024.0);
    setCursor(con, 5, 5);
    writeText(con, "x");
    std::printf("frame for one changed cell: %zu bytes\n",
                renderFrame(display, con, options).size());
  }
  {
    // Interleaved rounds, medians: the machine is shared.
    std::vector<double> one, row, run;
    for (int round = 0; round < 7; ++round) {
      one.push_back(burstsSeconds(Way::oneAtATime));
      row.push_back(burstsSeconds(Way::rowPerItem));
      run.push_back(burstsSeconds(Way::run));
    }
    std::printf("%llu dots in bursts of %llu, medians of 7 interleaved rounds:\n",
                static_cast<unsigned long long>(kDocumentDots),
                static_cast<unsigned long long>(kBurst));
    std::printf("  one text item a dot:    %8.2f ms\n", median(one) * 1e3);
    std::printf("  a row's worth an item:  %8.2f ms\n", median(row) * 1e3);
    std::printf("  writeRun, one a burst:  %8.3f ms  (%.0fx faster than a row an item)\n",
                median(run) * 1e3, median(row) / median(run));
  }
  return 0;
}
