// A fresh directory for the files of one test, removed with everything in it
// when the test is done. It knows no part of the toolkit, so the tests of
// every program (permutix's included) can use it.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace textkit_test {

class TempDir {
 public:
  // Makes <temporary directory>/<prefix>-XXXXXX; throws std::runtime_error
  // naming the directory and the reason when it cannot, so the test stops
  // there instead of writing its files somewhere else.
  explicit TempDir(std::string_view prefix = "textkit-test");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The path of `name` inside the directory (nothing is made).
  std::string file(std::string_view name) const;
  // Writes `bytes` as the file `name` and gives its path; throws when the
  // file cannot be written in full.
  std::string write(std::string_view name, std::string_view bytes) const;

 private:
  std::filesystem::path path_;
};

}  // namespace textkit_test
