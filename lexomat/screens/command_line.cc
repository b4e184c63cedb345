#include "lexomat/screens/command_line.h"

#include <utility>

#include "lexomat/words/table_capacity.h"

namespace lexomat {

namespace {

bool reject(std::string* err, std::string message) {
  *err = std::move(message);
  return false;
}

}  // namespace

bool parseInteractiveOptions(const std::vector<std::string>& args, InteractiveOptions& o,
                             std::string* err) {
  std::vector<std::string> files;
  bool onlyFiles = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (onlyFiles || arg.size() < 2 || arg[0] != '-') {
      files.push_back(arg);
      continue;
    }
    if (arg == "--") {
      onlyFiles = true;
      continue;
    }
    if (arg == "--unicode") {
      o.unicode = true;
      continue;
    }
    std::string value;
    if (arg.rfind("--capacity=", 0) == 0) {
      value = arg.substr(11);
    } else if (arg == "--capacity") {
      if (i + 1 == args.size()) return reject(err, "option '--capacity' needs a number");
      value = args[++i];
    } else {
      return reject(err, "unrecognised argument '" + arg + "'");
    }
    if (!readCapacity(value, o.capacity, err)) return false;
  }
  if (files.size() > 1)
    return reject(err, "unexpected argument '" + files[1] + "' (lexomat analyses one FILE)");
  if (!files.empty()) {
    o.fileGiven = true;
    o.file = files[0];
  }
  return true;
}

void applyInteractiveOptions(Analyser& a, const InteractiveOptions& o) {
  a.words.unicode = o.unicode;
  applyCapacity(a.words.wordTable, o.capacity);
  a.fileGiven = o.fileGiven;
  a.givenFile = o.file;
}

}  // namespace lexomat
