// The shared temporary directory: gone with everything in it at the end, and
// a failure to make it stops the test instead of leaving an empty path.
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(TempDir, IsRemovedWithItsFilesAndFoldersAtTheEnd) {
  fs::path where;
  {
    const textkit_test::TempDir dir("support-test");
    where = dir.path();
    EXPECT_TRUE(fs::is_directory(where));
    EXPECT_EQ(where.filename().string().rfind("support-test-", 0), 0u) << where;
    const std::string doc = dir.write("doc.txt", std::string("two\0lines\n", 10));
    EXPECT_EQ(doc, dir.file("doc.txt"));
    EXPECT_EQ(fs::file_size(doc), 10u) << "every byte written, a NUL included";
    fs::create_directories(where / "deeper" / "still");
    std::ofstream(where / "deeper" / "still" / "x") << "x";
  }
  EXPECT_FALSE(fs::exists(where)) << where;
}

TEST(TempDir, ThatCannotBeMadeThrowsNamingTheDirectory) {
  const textkit_test::TempDir outer("support-test");
  // A prefix under a folder that does not exist: mkdtemp cannot make it.
  const std::string prefix =
      (fs::relative(outer.path(), fs::temp_directory_path()) / "missing" / "inner").string();
  try {
    textkit_test::TempDir dir(prefix);
    FAIL() << "made " << dir.path() << " in a folder that does not exist";
  } catch (const std::runtime_error& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find(outer.file("missing/inner-")), std::string::npos) << message;
    EXPECT_NE(message.find("No such file or directory"), std::string::npos) << message;
  }
}

TEST(TempDir, AFileThatCannotBeWrittenThrows) {
  const textkit_test::TempDir dir("support-test");
  EXPECT_THROW(dir.write("no-such-folder/doc.txt", "x"), std::runtime_error);
}

}  // namespace
