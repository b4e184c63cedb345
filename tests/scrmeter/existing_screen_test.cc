// Taking the screen over from tmux: the capture run as a program of its own,
// with a stand-in `tmux` on the PATH that answers, hangs, floods or fails.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "scrmeter/existing_screen.h"

namespace scrmeter {
namespace {

namespace fs = std::filesystem;

struct FakeTmux : ::testing::Test {
  fs::path dir;
  std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";

  FakeTmux() {
    std::string pattern = (fs::temp_directory_path() / "scrmeter-tmux-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    dir = pattern;
    ::setenv("PATH", (dir.string() + ":" + savedPath).c_str(), 1);
  }
  ~FakeTmux() override {
    ::setenv("PATH", savedPath.c_str(), 1);
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }
  // Makes `tmux` the shell script `body`.
  void tmuxIs(const std::string& body) {
    fs::path script = dir / "tmux";
    std::ofstream(script) << "#!/bin/sh\n" << body << "\n";
    fs::permissions(script, fs::perms::owner_all);
  }
};

TEST_F(FakeTmux, RunsTheCaptureWithItsArgumentsAndReadsItsOutput) {
  tmuxIs("printf 'args:'; printf ' [%s]' \"$@\"; printf '\\n'");
  auto text = capturePane("%7 ; rm -rf /", 5000, 1 << 20);
  ASSERT_TRUE(text.has_value());
  // Run directly: the pane name reaches tmux as one argument, untouched.
  EXPECT_EQ(*text, "args: [capture-pane] [-p] [-e] [-t] [%7 ; rm -rf /]\n");
}

TEST_F(FakeTmux, AHungTmuxIsStoppedInTime) {
  tmuxIs("printf 'partial'; exec sleep 30");
  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(capturePane("%1", 300, 1 << 20).has_value());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

TEST_F(FakeTmux, AFloodIsCutOff) {
  tmuxIs("exec yes");
  EXPECT_FALSE(capturePane("%1", 5000, 1 << 16).has_value());
}

TEST_F(FakeTmux, AFailedCaptureGivesNothing) {
  tmuxIs("echo 'no server'; exit 1");
  EXPECT_FALSE(capturePane("%1", 5000, 1 << 20).has_value());
  fs::remove(dir / "tmux");
  ::setenv("PATH", dir.c_str(), 1);  // no tmux at all
  EXPECT_FALSE(capturePane("%1", 5000, 1 << 20).has_value());
}

TEST_F(FakeTmux, InsideTmuxThePaneIsTakenOver) {
  tmuxIs("printf '\\033[31mred\\n'");
  ::setenv("TMUX", "/tmp/fake,1,0", 1);
  ::setenv("TMUX_PANE", "%1", 1);
  ExistingScreen screen = readExistingScreen();
  ::unsetenv("TMUX");
  ::unsetenv("TMUX_PANE");
  EXPECT_EQ(screen.source, ScreenSource::tmux);
  EXPECT_EQ(screen.screen.cells[24][0].ch, U'r');
  EXPECT_EQ(screen.screen.cells[24][0].attr, 0x04);
  EXPECT_TRUE(screen.screen.known[0][0]);
}

TEST(UnknownScreen, EveryCellIsAnUnknownBlank) {
  console::Screen s = unknownScreen();
  for (int r = 0; r < console::kRows; ++r)
    for (int c = 0; c < console::kCols; ++c) {
      ASSERT_FALSE(s.known[r][c]);
      ASSERT_EQ(s.cells[r][c], (console::Cell{U' ', 0x07}));
    }
}

}  // namespace
}  // namespace scrmeter
