// The command line of the listing for scripts:
//   lexomat --list [--begin CHARS] [--end CHARS] [--either CHARS]
//                  [--no-digits] [--capacity N] [--threads N]
//                  [--order ORDER] [--top N] [--min N] [--format FORM] FILE
// The options make the choices the chooser and the digits question make on
// screen, the size of the word table, and which words are listed, in which
// order and form. They are read by getopt_long (base/long_options.h), and
// lexomat's usage text, which names every option of both command lines,
// stands beside them.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/long_options.h"
#include "lexomat/listing/list_format.h"
#include "lexomat/words/table_capacity.h"
#include "lexomat/words/word_path.h"

namespace lexomat {

// The orders of --order: the alphabetical order is the table's own (byte
// order), frequency the most frequent first (word_order.h), dictionary by
// the locale's collation (word_collation.h).
enum class ListOrder { alphabetical, frequency, dictionary };

struct ListOptions {
  bool list = false;               // --list: count documents
  bool merge = false;              // --merge: merge partial tables
  std::vector<std::string> files;  // documents, or partial tables; "-" for standard input
  std::string file;                // the first of them
  bool partial = false;            // write a partial table (list_partial.h)
  bool progress = true;            // a progress line on a terminal (--no-progress: none)
  // The last option given that shapes the words or the table (for the
  // message when --merge is given one).
  std::string shapingOptions;
  // Special characters kept at the beginning, at the end, at either end.
  std::string beginChars;
  std::string endChars;
  std::string eitherChars;
  bool excludeDigits = false;
  bool unicode = false;  // today's text rules (--unicode)
  // Different words the table holds; 0: no limit. The listing for scripts
  // holds every word unless --capacity is given (the interactive program
  // keeps the 2900 of its screens).
  int capacity = 0;
  bool capacityGiven = false;
  int threads = 0;  // threads reading the document; 0: one per core
  ListOrder order = ListOrder::alphabetical;
  std::uint64_t top = 0;  // list the N most frequent words; 0: every word
  std::uint64_t min = 0;  // list the words seen at least N times; 0: every word
  ListFormat format = ListFormat::tsv;
  bool help = false;
  bool version = false;
};

// The text of --help, for both command lines.
const char* usageText();

// True when the arguments (after the program's name) ask for the listing
// or for a merge, or name --partial, which only they take (so that its
// message says where it belongs): in full or abbreviated, before "--", and
// not as another option's value.
bool wantsList(const std::vector<std::string>& args);

// The listing's long options, for the interactive program to tell an
// abbreviation of several of them as the listing tells it.
std::span<const base::LongOption> listOptionNames();

// Reads the arguments after the program's name into `options`. False, with
// a one-line message naming what is wrong in *err, when they are not right.
// With --help or --version nothing else is required.
bool parseListOptions(const std::vector<std::string>& args, ListOptions& options, std::string* err);

// The acceptance table and the word table the options ask for. A character
// named both for the beginning and for the end is kept at either end. The
// table is a hashed one at every size (the same results as bisection).
void applyListOptions(WordPath& path, const ListOptions& options);

}  // namespace lexomat
