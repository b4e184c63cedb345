// scrmeter's output where it cannot be written, checked as an ordinary user
// as well: a read-only directory stops everyone but root, and the build
// machines run the tests as root.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "scrmeter/meter_state.h"
#include "scrmeter/output_file.h"
#include "temp_dir.h"
#include "unprivileged.h"

namespace {

namespace fs = std::filesystem;

TEST(UnprivilegedOutput, AReadOnlyDirectoryIsReportedNamingTheFile) {
  const textkit_test::TempDir temp("textkit-scrout");
  const std::string dir = temp.path().string();
  const std::string out = temp.file("out.txt");
  ASSERT_EQ(chmod(dir.c_str(), 0555), 0);
  const textkit_test::ChildResult result = textkit_test::runUnprivileged([&] {
    scrmeter::MeterState s;
    s.saveScreen = true;
    s.countList = "3,14";
    std::string message;
    return !scrmeter::writeOutput(s, "screen text\n", out.c_str(), &message) &&
           message.find(out) != std::string::npos &&
           message.find("Permission denied") != std::string::npos;
  });
  const bool created = fs::exists(out);
  if (result == textkit_test::ChildResult::noUserChange) GTEST_SKIP() << "cannot give up root here";
  EXPECT_EQ(result, textkit_test::ChildResult::passed)
      << "want a message naming " << out << " and the error";
  EXPECT_FALSE(created);
}

// The same faults found before the ruler starts: a new file in a read-only
// directory, and an existing file without write permission; nothing is made.
TEST(UnprivilegedOutput, PermissionIsCheckedBeforeTheStart) {
  const textkit_test::TempDir temp("textkit-scrchk");
  const std::string dir = temp.path().string();
  const std::string fresh = temp.file("out.txt");
  const std::string locked = temp.write("locked.txt", "keep");
  ASSERT_EQ(chmod(locked.c_str(), 0444), 0);
  ASSERT_EQ(chmod(dir.c_str(), 0555), 0);
  const textkit_test::ChildResult result = textkit_test::runUnprivileged([&] {
    std::string a, b;
    return !scrmeter::checkOutputFile(fresh.c_str(), &a) &&
           !scrmeter::checkOutputFile(locked.c_str(), &b) &&
           a == "cannot create " + fresh + ": Permission denied" &&
           b == "cannot write " + locked + ": Permission denied";
  });
  const bool created = fs::exists(fresh);
  chmod(dir.c_str(), 0755);  // so that the directory can be removed
  if (result == textkit_test::ChildResult::noUserChange) GTEST_SKIP() << "cannot give up root here";
  EXPECT_EQ(result, textkit_test::ChildResult::passed);
  EXPECT_FALSE(created);
}

}  // namespace
