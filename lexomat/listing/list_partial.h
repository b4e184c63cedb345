// Partial tables: a word table written so that tables counted apart (on
// other cores, other machines, by any job runner) can be merged later into
// the listing of all their documents. The text format, one line each:
//
//   lexomat-partial 1 begin=CHARS end=CHARS either=CHARS digits=yes|no rules=classic|unicode
//   FREQUENCY TAB CASE-STATE TAB WORD        (stored form, in byte order)
//   ...
//   total WORDS DIFFERENT complete|table-full|incomplete
//
// The first line names the format, its version and every option that
// shapes the words (the special characters by where they are kept, the
// digits, the rules); tables whose first lines differ hold different kinds
// of words and are not merged. A word holds no line end (a line end ends a
// piece) but may hold a tab, so it comes last on its line.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "lexomat/listing/list_output.h"
#include "lexomat/words/accept_table.h"
#include "lexomat/words/word_table.h"

namespace lexomat {

inline constexpr std::string_view kPartialFormat = "lexomat-partial";
inline constexpr int kPartialVersion = 1;

// How the counting of a partial table ended.
enum class PartialEnd { complete, tableFull, incomplete };

// The first line (without its line end) for these choices.
std::string partialHeader(const AcceptTable& acceptTable, bool unicode);

// One word line (with its line end): the stored form, as in the table;
// with `visible` (standard output is a terminal), its controls shown as
// the listing shows them (list_format.h).
void appendPartialWord(std::string& out, std::string_view word, std::uint64_t frequency,
                       CaseState wordCase, bool visible = false);

// The last line (with its line end).
std::string partialEnd(std::uint64_t totalWords, std::uint64_t uniqueWords, PartialEnd end);

// The whole table (put in order) as a partial table. False on a write
// failure.
bool writePartial(OutputStream& out, const WordTable& table, const std::string& header,
                  PartialEnd end, bool visible = false);

// A word line read back: false when the line is not one.
struct PartialWord {
  std::uint64_t freq = 0;
  CaseState wordCase = kCommonWord;
  std::string_view word;
};
bool parsePartialWord(std::string_view line, PartialWord& entry);

// The last line read back.
struct PartialTotals {
  std::uint64_t totalWords = 0;
  std::uint64_t uniqueWords = 0;
  PartialEnd end = PartialEnd::complete;
};
bool parsePartialEnd(std::string_view line, PartialTotals& totals);

// The running check of a table's lines after its first: each word line
// well-formed, its word free of NUL and after the one before in byte order,
// the frequencies' sum within a count; the last line's numbers matching
// the word lines.
struct TableCheck {
  std::uint64_t wordsRead = 0;
  std::uint64_t freqSum = 0;
  bool finished = false;  // the last line has been read
  PartialTotals totals;   // from the last line
};
enum class LineKind { word, last, bad };
// Checks one line; `previous` is the word of the word line before it (any
// text before the first). A word line is read into `entry`; for a bad line, *err
// says what is wrong.
LineKind checkTableLine(TableCheck& check, std::string_view line, std::string_view previous,
                        PartialWord& entry, std::string* err);

// Checks the fields of a first line after the format's name and version:
// begin=, end=, either= with special characters, each named once; digits=
// yes or no; rules= classic or unicode. False with a message naming the
// field when one is unknown.
bool checkPartialHeader(std::string_view header, std::string* err);

// Where two first lines differ, as a message names it ("digits=no" against
// "digits=yes"), or an empty text when they agree; `first` must be a
// first line of this format.
std::string headerDifference(std::string_view first, std::string_view other);

}  // namespace lexomat
