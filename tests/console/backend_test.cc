// Closing the console through the backend interface: the last frame goes
// out before the display is handed back, whatever the backend is.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "console/screen.h"
#include "console/terminal.h"
#include "console/text_output.h"

namespace console {
namespace {

// Notes every call the console makes, in order.
class RecordingBackend : public Backend {
 public:
  explicit RecordingBackend(std::vector<std::string>& calls) : calls_(calls) {}
  void present(const Console& con) override {
    calls_.push_back("present " + std::string(1, static_cast<char>(con.screen.cells[0][0].ch)));
  }
  void adopt(const Screen&) override { calls_.push_back("adopt"); }
  std::size_t readInput(unsigned char*, std::size_t, int) override { throw Closed(); }
  void beep() override { calls_.push_back("beep"); }
  bool hasColour() const override { return true; }
  void close() override { calls_.push_back("close"); }

 private:
  std::vector<std::string>& calls_;
};

TEST(ClosingTheConsole, ShowsTheLastFrameThenHandsTheDisplayBack) {
  std::vector<std::string> calls;
  Console con;
  attachBackend(con, std::make_unique<RecordingBackend>(calls));
  writeText(con, "Z");  // not yet drawn: output is batched
  closeTerminal(con);
  EXPECT_EQ(calls, (std::vector<std::string>{"present Z", "close"}));
}

TEST(ClosingTheConsole, WithoutABackendDoesNothing) {
  Console con;
  closeTerminal(con);
  EXPECT_EQ(con.backend, nullptr);
}

}  // namespace
}  // namespace console
