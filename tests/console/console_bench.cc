// Figures for the console's hot paths: a long run of single dots through
// the text output (what the analyser writes per line read), and the frames
// the terminal backend would send for it. Prints its figures; asserts none.
#include <chrono>
#include <cstdio>
#include <string>

#include "console/render.h"
#include "console/screen.h"
#include "console/text_output.h"
#include "headless.h"

namespace {

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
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
  return 0;
}
