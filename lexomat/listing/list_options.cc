#include "lexomat/listing/list_options.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdio>
#include <string_view>
#include <utility>

#include "lexomat/words/accept_table.h"
#include "lexomat/words/thread_count.h"

namespace lexomat {

namespace {

bool isSpecialChar(unsigned char c) {
  return std::find(kSpecialCharCodes.begin(), kSpecialCharCodes.end(), c) !=
         kSpecialCharCodes.end();
}

std::string allSpecialChars() {
  return std::string(kSpecialCharCodes.begin(), kSpecialCharCodes.end());
}

// A character as a message shows it: itself when printable, else escaped.
std::string shown(unsigned char c) {
  if (c >= 32 && c < 127) return std::string(1, static_cast<char>(c));
  char text[8];
  std::snprintf(text, sizeof text, "\\x%02x", c);
  return text;
}

// Why c cannot be named, in terms of what the analyser does with it.
std::string notSpecial(std::string_view option, unsigned char c) {
  std::string why;
  if (c == '#' || c == '$' || c == '%')
    why = " (# $ % are always kept)";
  else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
    why = " (letters are always kept)";
  else if (c >= '0' && c <= '9')
    why = " (digits are kept unless --no-digits)";
  return std::string(option) + ": '" + shown(c) + "' is not one of the special characters " +
         allSpecialChars() + why;
}

bool checkChars(std::string_view option, std::string_view chars, std::string* err) {
  for (const char c : chars)
    if (!isSpecialChar(static_cast<unsigned char>(c)))
      return reject(err, notSpecial(option, static_cast<unsigned char>(c)));
  return true;
}

bool readCount(std::string_view option, std::string_view text, std::uint64_t& count,
               std::string* err) {
  std::uint64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value < 1)
    return reject(
        err, std::string(option) + ": '" + std::string(text) + "' is not a number of words from 1");
  count = value;
  return true;
}

// The options that choose what the listing shows and how: they shape no
// word, so --merge takes them too.
bool isListingOption(std::string_view name) {
  return name == "--order" || name == "--top" || name == "--min" || name == "--format";
}

// One of a few named values: `kind` names them in the message.
template <typename Value, std::size_t N>
bool readNamed(std::string_view option, std::string_view text,
               const std::pair<std::string_view, Value> (&names)[N], std::string_view kind,
               Value& value, std::string* err) {
  for (const auto& [name, v] : names) {
    if (name == text) {
      value = v;
      return true;
    }
  }
  return reject(err,
                std::string(option) + ": '" + std::string(text) + "' is not " + std::string(kind));
}

bool readListingOption(std::string_view name, std::string_view value, ListOptions& o,
                       std::string* err) {
  static constexpr std::pair<std::string_view, ListOrder> kOrders[] = {
      {"alphabetical", ListOrder::alphabetical},
      {"frequency", ListOrder::frequency},
      {"dictionary", ListOrder::dictionary}};
  static constexpr std::pair<std::string_view, ListFormat> kFormats[] = {
      {"tsv", ListFormat::tsv}, {"csv", ListFormat::csv}, {"json", ListFormat::json}};
  if (name == "--top") return readCount(name, value, o.top, err);
  if (name == "--min") return readCount(name, value, o.min, err);
  if (name == "--order")
    return readNamed(name, value, kOrders, "an order (alphabetical, frequency or dictionary)",
                     o.order, err);
  return readNamed(name, value, kFormats, "a format (tsv, csv or json)", o.format, err);
}

// What a partial table cannot take: it holds every word, in byte order, in
// its own format, so that tables merge exactly.
bool checkPartialListing(const ListOptions& o, std::string* err) {
  if (!o.partial) return true;
  if (o.top > 0)
    return reject(err, "--top does not go with --partial: a partial table holds every word");
  if (o.min > 0)
    return reject(err, "--min does not go with --partial: a partial table holds every word");
  if (o.order != ListOrder::alphabetical)
    return reject(err,
                  "--order does not go with --partial: partial tables stay in byte order, so "
                  "that a merge needs no collation (give --order to the merge)");
  if (o.format != ListFormat::tsv)
    return reject(err,
                  "--format does not go with --partial: a partial table has its own format "
                  "(give --format to the merge)");
  return true;
}

}  // namespace

bool reject(std::string* err, std::string message) {
  *err = std::move(message);
  return false;
}

bool wantsList(const std::vector<std::string>& args) {
  for (const std::string& arg : args) {
    if (arg == "--") return false;
    if (arg == "--list" || arg == "--merge" || arg == "--partial") return true;
  }
  return false;
}

bool parseListOptions(const std::vector<std::string>& args, ListOptions& o, std::string* err) {
  std::vector<std::string> files;
  bool onlyFiles = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (onlyFiles || arg.size() < 2 || arg[0] != '-') {
      files.push_back(arg);  // "-" is standard input
      continue;
    }
    if (arg == "--") {
      onlyFiles = true;
      continue;
    }
    // --name VALUE or --name=VALUE.
    const std::size_t equals = arg.find('=');
    const std::string name = arg.substr(0, equals);
    const bool joined = equals != std::string::npos;
    if (name == "--list" || name == "--no-digits" || name == "--help" || name == "--version" ||
        name == "--unicode" || name == "--merge" || name == "--partial" ||
        name == "--no-progress") {
      if (joined) return reject(err, "option '" + name + "' takes no value");
      if (name == "--list") o.list = true;
      if (name == "--merge") o.merge = true;
      if (name == "--partial") o.partial = true;
      if (name == "--no-progress") o.progress = false;
      if (name == "--no-digits" || name == "--unicode") o.shapingOptions = name;
      if (name == "--no-digits") o.excludeDigits = true;
      if (name == "--unicode") o.unicode = true;
      if (name == "--help") o.help = true;
      if (name == "--version") o.version = true;
      continue;
    }
    std::string* chars = name == "--begin"    ? &o.beginChars
                         : name == "--end"    ? &o.endChars
                         : name == "--either" ? &o.eitherChars
                                              : nullptr;
    const bool listing = isListingOption(name);
    if (chars == nullptr && name != "--capacity" && name != "--threads" && !listing)
      return reject(err, "unrecognised option '" + arg + "'");
    if (name != "--threads" && !listing) o.shapingOptions = name;
    std::string value;
    if (joined) {
      value = arg.substr(equals + 1);
    } else if (i + 1 < args.size()) {
      value = args[++i];  // taken as it stands, even "-" or "--"
    } else {
      const std::string needs = chars != nullptr     ? "CHARS"
                                : name == "--order"  ? "an ORDER (alphabetical, frequency or "
                                                       "dictionary)"
                                : name == "--format" ? "a FORMAT (tsv, csv or json)"
                                                     : "a number";
      return reject(err, "option '" + name + "' needs " + needs);
    }
    if (listing) {
      if (!readListingOption(name, value, o, err)) return false;
      continue;
    }
    if (name == "--threads") {
      if (!readThreads(value, o.threads, err)) return false;
      continue;
    }
    if (chars == nullptr) {
      if (!readCapacity(value, o.capacity, err)) return false;
      o.capacityGiven = true;
      continue;
    }
    if (!checkChars(name, value, err)) return false;
    chars->append(value);
  }
  if (o.help || o.version) return true;
  if (o.partial && !o.list && !o.merge)
    return reject(err,
                  "--partial goes with --list (write a partial table) or --merge (merge into "
                  "one)");
  if (!checkPartialListing(o, err)) return false;
  if (o.merge) {
    if (o.list) return reject(err, "--list and --merge are two ways of running: give one");
    if (!o.shapingOptions.empty())
      return reject(err,
                    "option '" + o.shapingOptions +
                        "' does not apply to --merge (the partial tables carry their options)");
    if (files.empty())
      return reject(err, "--merge needs PARTIAL tables to merge ('-' for standard input)");
  } else if (files.empty()) {
    return reject(err, "--list needs a FILE to analyse ('-' for standard input)");
  }
  o.files = files;
  o.file = files[0];
  return true;
}

void applyListOptions(WordPath& w, const ListOptions& o) {
  constexpr int kAtBeginning = 1;
  constexpr int kAtEnd = 2;
  int where[256] = {};
  for (const char c : o.beginChars) where[static_cast<unsigned char>(c)] |= kAtBeginning;
  for (const char c : o.endChars) where[static_cast<unsigned char>(c)] |= kAtEnd;
  for (const char c : o.eitherChars) where[static_cast<unsigned char>(c)] |= kAtBeginning | kAtEnd;

  for (const std::uint8_t c : kSpecialCharCodes) {
    switch (where[c]) {
      case kAtBeginning: w.acceptTable[c] = kBeginOnly; break;
      case kAtEnd: w.acceptTable[c] = kEndOnly; break;
      case kAtBeginning | kAtEnd: w.acceptTable[c] = kEitherEnd; break;
      default: w.acceptTable[c] = kStripped; break;
    }
  }
  w.excludeDigits = o.excludeDigits;
  w.unicode = o.unicode;
  buildAcceptTable(w.acceptTable, w.excludeDigits);

  applyCapacity(w.wordTable, o.capacity);
  // The listing counts into a hashed table at every size; its listing is
  // the bisection table's, table-full cut included.
  w.wordTable.search = TableSearch::hashed;
}

}  // namespace lexomat
