#include "lexomat/screens/command_line.h"

#include <utility>

#include "lexomat/words/table_capacity.h"
#include "lexomat/words/thread_count.h"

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
    // --capacity N and --threads N, or with the value after '='.
    std::string value;
    const std::string name = arg.substr(0, arg.find('='));
    if (name != "--capacity" && name != "--threads")
      return reject(err, "unrecognised argument '" + arg + "'");
    if (name.size() < arg.size()) {
      value = arg.substr(name.size() + 1);
    } else {
      if (i + 1 == args.size()) return reject(err, "option '" + name + "' needs a number");
      value = args[++i];
    }
    if (name == "--capacity" ? !readCapacity(value, o.capacity, err)
                             : !readThreads(value, o.threads, err))
      return false;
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
  a.threads = threadsToRead(o.threads);
  a.fileGiven = o.fileGiven;
  a.givenFile = o.file;
}

}  // namespace lexomat
