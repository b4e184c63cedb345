#include "lexomat/listing/list_options.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdio>
#include <string_view>
#include <utility>

#include "base/long_options.h"
#include "lexomat/words/accept_table.h"
#include "lexomat/words/thread_count.h"

namespace lexomat {

namespace {

// The text of --help, for the interactive program and the listing alike:
// every option it names is one of kOptions below (the bash completion
// offers the options it finds here).
constexpr const char* kUsage =
    "Usage: lexomat [--unicode] [--capacity N] [--threads N] [FILE]\n"
    "       lexomat --list [OPTIONS] FILE...\n"
    "       lexomat --merge [--partial] [OPTIONS] PARTIAL...\n"
    "       lexomat --help | --version\n"
    "\n"
    "An interactive word-frequency analyser for plain text documents.\n"
    "It asks which punctuation may stay attached to words and whether\n"
    "digits belong to words, reads FILE (or the document named at its\n"
    "prompt, where ~ is a home directory), and lists every different word\n"
    "with its frequency, alphabetically. In the listing: PgDn, PgUp; Home\n"
    "or Ctrl-PgUp the first page, End or Ctrl-PgDn the last; T the totals;\n"
    "Esc ends.\n"
    "\n"
    "With --list it analyses FILE ('-' for standard input) the same way with\n"
    "no screen: standard output receives one line per different word in the\n"
    "listing's order, the frequency, a tab and the word; standard error\n"
    "receives the two totals. Several FILEs are counted together, each read\n"
    "as a document of its own.\n"
    "\n"
    "  --unicode       read the document as UTF-8 text of today (below)\n"
    "  --capacity N    hold N different words (0: no limit); on the terminal\n"
    "                  2900 unless given, with --list no limit unless given\n"
    "  --list          analyse FILE with no screen, for scripts\n"
    "  --begin CHARS   keep these special characters at the beginning of words\n"
    "  --end CHARS     keep these special characters at the end of words\n"
    "  --either CHARS  keep these special characters at either end of words\n"
    "  --no-digits     digits do not belong to words\n"
    "  --threads N     read with N threads (default: one per core)\n"
    "  --order ORDER   list in alphabetical (the default), frequency (the most\n"
    "                  frequent first) or dictionary order (the locale's)\n"
    "  --top N         list only the N most frequent words\n"
    "  --min N         list only the words seen at least N times\n"
    "  --format FORM   write tsv (the default), csv (RFC 4180) or json (JSON Lines)\n"
    "  --partial       write a partial table, to merge later with --merge\n"
    "  --merge         merge partial tables (PARTIAL...) into the listing\n"
    "  --no-progress   no progress line on standard error\n"
    "  --help          show this help and exit\n"
    "  --version       show the version and exit\n"
    "\n"
    "CHARS may hold any of the special characters "
    "!\"&'()*+,-./:;<=>?@[\\]^_`{|}~\n"
    "\n"
    "By default the classic rules of plain ASCII text apply: a sentence ends\n"
    "where . ? or ! is followed by TWO blanks; a tab is part of a word; a\n"
    "Ctrl-Z ends the document; a byte above 127 is never kept at a word's\n"
    "end, so UTF-8 letters are cut off the ends of words. With --unicode the\n"
    "document is read as UTF-8: letters and digits of every script belong\n"
    "to words, curly quotes and dashes count as their ASCII forms, one blank\n"
    "after a sentence mark ends a sentence, tabs and other white space\n"
    "separate words, and Ctrl-Z is an ordinary character.\n"
    "\n"
    "Exit status with --list: 0 the whole document was analysed; 1 it could\n"
    "not be read, or the listing could not be written, or (--merge) a\n"
    "partial table was refused; 2 a usage error; 3 the table that\n"
    "--capacity N gave was full, and the listing covers the part read.\n";

enum OptionCode {
  kList = 256,
  kMerge,
  kPartial,
  kNoProgress,
  kUnicode,
  kNoDigits,
  kBegin,
  kEnd,
  kEither,
  kCapacity,
  kThreads,
  kOrder,
  kTop,
  kMin,
  kFormat,
  kHelp,
  kVersion,
};

constexpr base::LongOption kOptions[] = {
    {"list", kList, ""},
    {"merge", kMerge, ""},
    {"partial", kPartial, ""},
    {"no-progress", kNoProgress, ""},
    {"unicode", kUnicode, ""},
    {"no-digits", kNoDigits, ""},
    {"begin", kBegin, "CHARS"},
    {"end", kEnd, "CHARS"},
    {"either", kEither, "CHARS"},
    {"capacity", kCapacity, "a number"},
    {"threads", kThreads, "a number"},
    {"order", kOrder, "an ORDER (alphabetical, frequency or dictionary)"},
    {"top", kTop, "a number"},
    {"min", kMin, "a number"},
    {"format", kFormat, "a FORMAT (tsv, csv or json)"},
    {"help", kHelp, ""},
    {"version", kVersion, ""},
};

// Puts message into *err and returns false: how the option readers fail.
bool reject(std::string* err, std::string message) {
  *err = std::move(message);
  return false;
}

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

bool readListingOption(std::string_view name, std::string_view value, ListOptions& options,
                       std::string* err) {
  static constexpr std::pair<std::string_view, ListOrder> kOrders[] = {
      {"alphabetical", ListOrder::alphabetical},
      {"frequency", ListOrder::frequency},
      {"dictionary", ListOrder::dictionary}};
  static constexpr std::pair<std::string_view, ListFormat> kFormats[] = {
      {"tsv", ListFormat::tsv}, {"csv", ListFormat::csv}, {"json", ListFormat::json}};
  if (name == "--top") return readCount(name, value, options.top, err);
  if (name == "--min") return readCount(name, value, options.min, err);
  if (name == "--order")
    return readNamed(name, value, kOrders, "an order (alphabetical, frequency or dictionary)",
                     options.order, err);
  return readNamed(name, value, kFormats, "a format (tsv, csv or json)", options.format, err);
}

std::vector<base::GivenArgument> readArguments(const std::vector<std::string>& args) {
  return base::readLongOptions(args, kOptions, "option");
}

// Takes one option the reading gave. The options that shape the words or
// the table are noted by name, for the refusal of --merge.
bool takeOption(const base::GivenArgument& given, ListOptions& options, std::string* err) {
  switch (given.code) {
    case kList: options.list = true; return true;
    case kMerge: options.merge = true; return true;
    case kPartial: options.partial = true; return true;
    case kNoProgress: options.progress = false; return true;
    case kHelp: options.help = true; return true;
    case kVersion: options.version = true; return true;
    // The options that choose what the listing shows and how: they shape
    // no word, so --merge takes them too.
    case kOrder:
    case kTop:
    case kMin:
    case kFormat: return readListingOption(given.name, given.value, options, err);
    case kThreads: return readThreads(given.value, options.threads, err);
    default: break;
  }
  options.shapingOptions = given.name;
  switch (given.code) {
    case kUnicode: options.unicode = true; return true;
    case kNoDigits: options.excludeDigits = true; return true;
    case kCapacity:
      if (!readCapacity(given.value, options.capacity, err)) return false;
      options.capacityGiven = true;
      return true;
    default: break;
  }
  std::string& chars = given.code == kBegin ? options.beginChars
                       : given.code == kEnd ? options.endChars
                                            : options.eitherChars;
  if (!checkChars(given.name, given.value, err)) return false;
  chars.append(given.value);
  return true;
}

// What a partial table cannot take: it holds every word, in byte order, in
// its own format, so that tables merge exactly.
bool checkPartialListing(const ListOptions& options, std::string* err) {
  if (!options.partial) return true;
  if (options.top > 0)
    return reject(err, "--top does not go with --partial: a partial table holds every word");
  if (options.min > 0)
    return reject(err, "--min does not go with --partial: a partial table holds every word");
  if (options.order != ListOrder::alphabetical)
    return reject(err,
                  "--order does not go with --partial: partial tables stay in byte order, so "
                  "that a merge needs no collation (give --order to the merge)");
  if (options.format != ListFormat::tsv)
    return reject(err,
                  "--format does not go with --partial: a partial table has its own format "
                  "(give --format to the merge)");
  return true;
}

}  // namespace

const char* usageText() { return kUsage; }

std::span<const base::LongOption> listOptionNames() { return kOptions; }

bool wantsList(const std::vector<std::string>& args) {
  for (const base::GivenArgument& given : readArguments(args))
    if (given.kind == base::GivenArgument::Kind::option &&
        (given.code == kList || given.code == kMerge || given.code == kPartial))
      return true;
  return false;
}

bool parseListOptions(const std::vector<std::string>& args, ListOptions& options,
                      std::string* err) {
  std::vector<std::string> files;
  for (const base::GivenArgument& given : readArguments(args)) {
    switch (given.kind) {
      case base::GivenArgument::Kind::operand: files.push_back(given.value); break;  // "-": stdin
      case base::GivenArgument::Kind::refused: return reject(err, given.value);
      case base::GivenArgument::Kind::option:
        if (!takeOption(given, options, err)) return false;
        break;
    }
  }
  if (options.help || options.version) return true;
  if (options.partial && !options.list && !options.merge)
    return reject(err,
                  "--partial goes with --list (write a partial table) or --merge (merge into "
                  "one)");
  if (!checkPartialListing(options, err)) return false;
  if (options.merge) {
    if (options.list) return reject(err, "--list and --merge are two ways of running: give one");
    if (!options.shapingOptions.empty())
      return reject(err,
                    "option '" + options.shapingOptions +
                        "' does not apply to --merge (the partial tables carry their options)");
    if (files.empty())
      return reject(err, "--merge needs PARTIAL tables to merge ('-' for standard input)");
  } else if (files.empty()) {
    return reject(err, "--list needs a FILE to analyse ('-' for standard input)");
  }
  options.files = files;
  options.file = files[0];
  return true;
}

void applyListOptions(WordPath& path, const ListOptions& options) {
  constexpr int kAtBeginning = 1;
  constexpr int kAtEnd = 2;
  int where[256] = {};
  for (const char c : options.beginChars) where[static_cast<unsigned char>(c)] |= kAtBeginning;
  for (const char c : options.endChars) where[static_cast<unsigned char>(c)] |= kAtEnd;
  for (const char c : options.eitherChars)
    where[static_cast<unsigned char>(c)] |= kAtBeginning | kAtEnd;

  for (const std::uint8_t c : kSpecialCharCodes) {
    switch (where[c]) {
      case kAtBeginning: path.acceptTable[c] = kBeginOnly; break;
      case kAtEnd: path.acceptTable[c] = kEndOnly; break;
      case kAtBeginning | kAtEnd: path.acceptTable[c] = kEitherEnd; break;
      default: path.acceptTable[c] = kStripped; break;
    }
  }
  path.excludeDigits = options.excludeDigits;
  path.unicode = options.unicode;
  buildAcceptTable(path.acceptTable, path.excludeDigits);

  applyCapacity(path.wordTable, options.capacity);
  // The listing counts into a hashed table at every size; its listing is
  // the bisection table's, table-full cut included.
  path.wordTable.search = TableSearch::hashed;
}

}  // namespace lexomat
