// permutix in a real terminal: each line typed at it comes back filtered as
// soon as Enter is pressed, long before the input ends; a third string given
// by habit is warned of before permutix waits for the keyboard; the report
// ends its line so the next output starts a fresh one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "run_binary.h"

namespace {

// A tmux server of the test's own, killed at the end whatever happens.
class TmuxSession {
 public:
  TmuxSession() : name_("permutix-test-" + std::to_string(::getpid())) {}
  ~TmuxSession() {
    std::string socket = run("display-message -p '#{socket_path}'");
    run("kill-server");
    while (!socket.empty() && socket.back() == '\n') socket.pop_back();
    if (!socket.empty()) ::unlink(socket.c_str());
  }

  // Runs a tmux command on this server; returns its standard output.
  std::string run(const std::string& arguments) const {
    std::string command = "LANG=C.UTF-8 TERM=xterm-256color tmux -L " + name_ + " -f /dev/null " +
                          arguments + " 2>/dev/null";
    std::string output;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
      std::array<char, 4096> buffer;
      size_t n;
      while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        output.append(buffer.data(), n);
      ::pclose(pipe);
    }
    return output;
  }

  std::string screen() const { return run("capture-pane -p -t " + name_); }

  // Polls the screen until it holds `text`; false after the deadline.
  bool waitFor(const std::string& text, int seconds = 30) const {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
      if (screen().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  const std::string& name() const { return name_; }

 private:
  std::string name_;
};

TEST(PermutixTerminal, TypedLinesComeBackFilteredAtOnce) {
  TmuxSession tmux;
  std::string program = "'" + permutix_test::permutixPath() + "' cat dog notes.txt";
  // Echo off, so that whatever shows on the screen is permutix's output.
  tmux.run("new-session -d -s " + tmux.name() + " -x 120 -y 24 \"stty -echo; echo ready; " +
           program + "; echo \\\" status=\\$?\\\"; sleep 60\"");
  ASSERT_TRUE(tmux.waitFor("ready")) << "no tmux session";
  ASSERT_TRUE(tmux.waitFor(
      "permutix: the third string 'notes.txt' is ignored; permutix reads standard input"))
      << tmux.screen();

  tmux.run("send-keys -t " + tmux.name() + " 'a cat sat' Enter");
  ASSERT_TRUE(tmux.waitFor("a dog sat")) << tmux.screen();
  tmux.run("send-keys -t " + tmux.name() + " 'cats' Enter");
  ASSERT_TRUE(tmux.waitFor("dogs")) << tmux.screen();

  tmux.run("send-keys -t " + tmux.name() + " C-d");
  ASSERT_TRUE(tmux.waitFor("2 replacements made.\n status=0")) << tmux.screen();
  std::string screen = tmux.screen();
  EXPECT_EQ(screen.find("cat"), std::string::npos) << "typed text echoed:\n" << screen;
}

}  // namespace
