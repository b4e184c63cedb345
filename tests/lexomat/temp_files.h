// A fresh directory for the documents of one test, removed after it.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "temp_dir.h"

namespace lexomat::testing {

class TempFiles : public ::testing::Test {
 protected:
  // Writes `bytes` as the document `name` and gives its path.
  std::string file(const std::string& name, const std::string& bytes) {
    return temp.write(name, bytes);
  }
  textkit_test::TempDir temp{"lexomat-test"};
  const std::string dir = temp.path().string();
};

}  // namespace lexomat::testing
