#include "lexomat/screens/command_line.h"

#include <utility>

#include "base/long_options.h"
#include "lexomat/words/table_capacity.h"
#include "lexomat/words/thread_count.h"

namespace lexomat {

namespace {

bool reject(std::string* err, std::string message) {
  *err = std::move(message);
  return false;
}

enum OptionCode { kUnicode = 256, kCapacity, kThreads, kHelp, kVersion };

constexpr base::LongOption kOptions[] = {
    {"unicode", kUnicode, ""},         {"capacity", kCapacity, "a number"},
    {"threads", kThreads, "a number"}, {"help", kHelp, ""},
    {"version", kVersion, ""},
};

}  // namespace

bool parseInteractiveOptions(const std::vector<std::string>& args, InteractiveOptions& options,
                             std::string* err, std::span<const base::LongOption> listing) {
  const std::vector<base::GivenArgument> given = base::readLongOptions(args, kOptions, "argument");
  std::vector<std::string> files;
  const base::GivenArgument* alone = nullptr;  // --help or --version
  for (const base::GivenArgument& each : given) {
    if (each.kind == base::GivenArgument::Kind::refused) {
      // No option of these (code 0): "--m" is not unrecognised where the
      // listing would have taken --merge or --min.
      std::string ambiguous = each.code == 0 ? base::ambiguity(each.argument, listing) : "";
      return reject(err, ambiguous.empty() ? each.value : std::move(ambiguous));
    }
    if (each.kind == base::GivenArgument::Kind::operand) {
      files.push_back(each.value);
      continue;
    }
    switch (each.code) {
      case kUnicode: options.unicode = true; break;
      case kCapacity:
        if (!readCapacity(each.value, options.capacity, err)) return false;
        break;
      case kThreads:
        if (!readThreads(each.value, options.threads, err)) return false;
        break;
      default:
        if (alone == nullptr) alone = &each;
        options.help = options.help || each.code == kHelp;
        options.version = options.version || each.code == kVersion;
        break;
    }
  }
  if (alone != nullptr && given.size() > 1) {
    const base::GivenArgument& other = &given[0] == alone ? given[1] : given[0];
    return reject(err, "unexpected argument '" + other.argument + "' with " + alone->name);
  }
  if (files.size() > 1)
    return reject(err, "unexpected argument '" + files[1] + "' (lexomat analyses one FILE)");
  if (!files.empty()) {
    options.fileGiven = true;
    options.file = files[0];
  }
  return true;
}

void applyInteractiveOptions(Analyser& analyser, const InteractiveOptions& options) {
  analyser.words.unicode = options.unicode;
  applyCapacity(analyser.words.wordTable, options.capacity);
  analyser.threads = threadsToRead(options.threads);
  analyser.fileGiven = options.fileGiven;
  analyser.givenFile = options.file;
}

}  // namespace lexomat
