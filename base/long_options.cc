#include "base/long_options.h"

#include <getopt.h>

#include <algorithm>

namespace base {

namespace {

const LongOption* byCode(std::span<const LongOption> options, int code) {
  const auto found = std::find_if(options.begin(), options.end(),
                                  [code](const LongOption& option) { return option.code == code; });
  return found == options.end() ? nullptr : &*found;
}

// Why getopt_long took no option from `argument`: it names none, or
// begins more than one.
std::string unknownOption(std::string_view argument, std::span<const LongOption> options,
                          std::string_view unknownKind) {
  if (std::string ambiguous = ambiguity(argument, options); !ambiguous.empty()) return ambiguous;
  return "unrecognised " + std::string(unknownKind) + " '" + std::string(argument) + "'";
}

}  // namespace

std::string ambiguity(std::string_view argument, std::span<const LongOption> options) {
  if (!argument.starts_with("--")) return "";
  const std::string_view name = argument.substr(2, argument.find('=') - 2);
  std::string begun;
  int count = 0;
  for (const LongOption& option : options) {
    if (name.empty() || !option.name.starts_with(name)) continue;
    // A whole name is never ambiguous.
    if (option.name == name) return "";
    begun += (count++ == 0 ? "--" : " or --") + std::string(option.name);
  }
  if (count < 2) return "";
  return "option '--" + std::string(name) + "' is ambiguous: " + begun;
}

std::vector<GivenArgument> readLongOptions(const std::vector<std::string>& args,
                                           std::span<const LongOption> options,
                                           std::string_view unknownKind) {
  // getopt_long wants NUL-ended names and a writable argv of its own.
  std::vector<std::string> names;
  names.reserve(options.size());
  std::vector<option> table;
  for (const LongOption& each : options) {
    names.emplace_back(each.name);
    table.push_back({names.back().c_str(), each.needs.empty() ? no_argument : required_argument,
                     nullptr, each.code});
  }
  table.push_back({nullptr, 0, nullptr, 0});
  std::vector<std::string> words{"program"};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(words.size());

  std::vector<GivenArgument> given;
  auto add = [&given](GivenArgument::Kind kind, int code, std::string value, std::string argument,
                      std::string name) {
    given.push_back({kind, code, std::move(value), std::move(argument), std::move(name)});
  };
  // "-" first: every operand comes back in its place (as 1), so that they
  // keep their order wherever the options stand; ":" and opterr 0: the
  // messages are ours, on one line.
  opterr = 0;
  optind = 0;  // getopt_long starts afresh on this argv
  int refusedAt = 0;
  for (;;) {
    const int at = optind == 0 ? 1 : optind;
    const int code = getopt_long(argc, argv.data(), "-:", table.data(), nullptr);
    if (code == -1) break;
    const std::string argument = at < argc ? argv[static_cast<std::size_t>(at)] : "";
    const LongOption* known = byCode(options, code == ':' || code == '?' ? optopt : code);
    const std::string name = known != nullptr ? "--" + std::string(known->name) : "";
    if (code == 1) {
      add(GivenArgument::Kind::operand, 0, optarg, argument, "");
    } else if (code == ':' && known != nullptr) {
      add(GivenArgument::Kind::refused, known->code,
          "option '" + name + "' needs " + std::string(known->needs), argument, name);
    } else if (code == '?' || code == ':') {
      // A cluster of single letters ("-xy") is refused once, as a whole.
      if (at == refusedAt) continue;
      refusedAt = at;
      if (known != nullptr)
        add(GivenArgument::Kind::refused, known->code, "option '" + name + "' takes no value",
            argument, name);
      else
        add(GivenArgument::Kind::refused, 0, unknownOption(argument, options, unknownKind),
            argument, "");
    } else {
      add(GivenArgument::Kind::option, code, optarg != nullptr ? optarg : "", argument, name);
    }
  }
  // After "--": operands, whatever they look like.
  for (std::size_t i = static_cast<std::size_t>(optind); i + 1 < argv.size(); ++i)
    add(GivenArgument::Kind::operand, 0, argv[i], argv[i], "");
  return given;
}

}  // namespace base
