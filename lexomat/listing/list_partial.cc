#include "lexomat/listing/list_partial.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <vector>

#include "lexomat/listing/list_format.h"
#include "lexomat/words/accept_table.h"

namespace lexomat {

namespace {

bool readNumber(std::string_view text, std::uint64_t& value) {
  if (text.empty()) return false;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

std::vector<std::string_view> fields(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t at = 0;
  while (at <= line.size()) {
    const std::size_t blank = line.find(' ', at);
    const std::size_t end = blank == std::string_view::npos ? line.size() : blank;
    out.push_back(line.substr(at, end - at));
    at = end + 1;
  }
  return out;
}

}  // namespace

std::string partialHeader(const AcceptTable& acceptTable, bool unicode) {
  std::string begin, end, either;
  for (const std::uint8_t c : kSpecialCharCodes) {
    const char ch = static_cast<char>(c);
    if (acceptTable[c] == 2) begin.push_back(ch);
    if (acceptTable[c] == 3) end.push_back(ch);
    if (acceptTable[c] == 1) either.push_back(ch);
  }
  return std::string(kPartialFormat) + " " + std::to_string(kPartialVersion) + " begin=" + begin +
         " end=" + end + " either=" + either + " digits=" + (acceptTable['0'] == 1 ? "yes" : "no") +
         " rules=" + (unicode ? "unicode" : "classic");
}

void appendPartialWord(std::string& out, std::string_view word, std::uint64_t frequency,
                       CaseState wordCase, bool visible) {
  char number[24];
  const auto end = std::to_chars(number, number + sizeof number, frequency).ptr;
  out.append(number, end);
  out.push_back('\t');
  out.push_back(static_cast<char>('0' + wordCase));
  out.push_back('\t');
  if (visible)
    appendVisible(out, word);
  else
    out.append(word);
  out.push_back('\n');
}

std::string partialEnd(std::uint64_t totalWords, std::uint64_t uniqueWords, PartialEnd end) {
  return "total " + std::to_string(totalWords) + " " + std::to_string(uniqueWords) + " " +
         (end == PartialEnd::complete    ? "complete"
          : end == PartialEnd::tableFull ? "table-full"
                                         : "incomplete") +
         "\n";
}

bool writePartial(OutputStream& out, const WordTable& table, const std::string& header,
                  PartialEnd end, bool visible) {
  if (!putText(out, header + "\n")) return false;
  for (int p = 1; p <= table.uniqueWords; ++p) {
    const int e = table.alphaOrder[p];
    appendPartialWord(out.pending, table.wordText[e], table.wordFreq[e], table.wordCase[e],
                      visible);
    if (out.pending.size() >= (std::size_t{1} << 20) && !flushOutput(out)) return false;
  }
  return putText(out,
                 partialEnd(table.totalWords, static_cast<std::uint64_t>(table.uniqueWords), end));
}

bool parsePartialWord(std::string_view line, PartialWord& entry) {
  const std::size_t tab = line.find('\t');
  if (tab == std::string_view::npos || !readNumber(line.substr(0, tab), entry.freq) ||
      entry.freq == 0)
    return false;
  if (line.size() < tab + 4 || line[tab + 2] != '\t') return false;
  const char state = line[tab + 1];
  if (state != '0' && state != '1' && state != '3') return false;
  entry.wordCase = static_cast<CaseState>(state - '0');
  entry.word = line.substr(tab + 3);
  return !entry.word.empty() && entry.word.find('\r') == std::string_view::npos;
}

bool parsePartialEnd(std::string_view line, PartialTotals& totals) {
  const std::vector<std::string_view> f = fields(line);
  if (f.size() != 4 || f[0] != "total" || !readNumber(f[1], totals.totalWords) ||
      !readNumber(f[2], totals.uniqueWords))
    return false;
  if (f[3] == "complete")
    totals.end = PartialEnd::complete;
  else if (f[3] == "table-full")
    totals.end = PartialEnd::tableFull;
  else if (f[3] == "incomplete")
    totals.end = PartialEnd::incomplete;
  else
    return false;
  return true;
}

LineKind checkTableLine(TableCheck& check, std::string_view line, std::string_view previous,
                        PartialWord& entry, std::string* err) {
  const auto bad = [err](std::string message) {
    *err = std::move(message);
    return LineKind::bad;
  };
  constexpr std::uint64_t kMaxCount = UINT64_MAX;
  if (check.finished) return bad("something follows the last line");
  if (parsePartialWord(line, entry)) {
    if (entry.word.find('\0') != std::string_view::npos) return bad("the word holds a NUL");
    if (check.wordsRead > 0 && !(previous < entry.word))
      return bad("the words are not in byte order (or one is repeated)");
    if (__builtin_add_overflow(check.freqSum, entry.freq, &check.freqSum))
      return bad("the frequencies add up to more than " + std::to_string(kMaxCount));
    ++check.wordsRead;
    return LineKind::word;
  }
  if (!parsePartialEnd(line, check.totals))
    return bad("not a word line (FREQUENCY, tab, 0, 1 or 3, tab, WORD) nor the last line");
  if (check.totals.uniqueWords != check.wordsRead)
    return bad("the last line says " + std::to_string(check.totals.uniqueWords) +
               " different words, the table lists " + std::to_string(check.wordsRead) +
               (check.totals.uniqueWords > check.wordsRead ? ": the table is cut short" : ""));
  if (check.totals.totalWords < check.freqSum)
    return bad("the last line says " + std::to_string(check.totals.totalWords) +
               " words, fewer than its frequencies add up to (" + std::to_string(check.freqSum) +
               ")");
  check.finished = true;
  return LineKind::last;
}

bool checkPartialHeader(std::string_view header, std::string* err) {
  const std::vector<std::string_view> f = fields(header);
  constexpr std::string_view kNames[] = {"begin=", "end=", "either=", "digits=", "rules="};
  constexpr std::size_t kFirst = 2;  // after the format's name and version
  if (f.size() != kFirst + std::size(kNames)) {
    *err = "the first line has " + std::to_string(f.size()) +
           " fields, where a partial table's has " + std::to_string(kFirst + std::size(kNames));
    return false;
  }
  bool named[256] = {};
  for (std::size_t i = 0; i < std::size(kNames); ++i) {
    const std::string_view field = f[kFirst + i];
    const std::string_view name = kNames[i];
    if (field.substr(0, name.size()) != name) {
      *err =
          "unknown field '" + std::string(field) + "' where " + std::string(name) + "... belongs";
      return false;
    }
    const std::string_view value = field.substr(name.size());
    const auto unknown = [&](std::string_view allowed) {
      *err = "unknown value '" + std::string(field) + "' (" + std::string(allowed) + ")";
      return false;
    };
    if (name == "digits=") {
      if (value != "yes" && value != "no") return unknown("digits=yes or digits=no");
      continue;
    }
    if (name == "rules=") {
      if (value != "classic" && value != "unicode")
        return unknown("rules=classic or rules=unicode");
      continue;
    }
    for (const char c : value) {
      const auto code = static_cast<unsigned char>(c);
      const bool special = std::find(kSpecialCharCodes.begin(), kSpecialCharCodes.end(), code) !=
                           kSpecialCharCodes.end();
      if (!special || named[code])
        return unknown(special ? "a special character named twice"
                               : "only the special characters may be named");
      named[code] = true;
    }
  }
  return true;
}

std::string headerDifference(std::string_view first, std::string_view other) {
  const std::vector<std::string_view> a = fields(first);
  const std::vector<std::string_view> b = fields(other);
  for (std::size_t i = 0; i < a.size() || i < b.size(); ++i) {
    const std::string_view x = i < a.size() ? a[i] : std::string_view("(nothing)");
    const std::string_view y = i < b.size() ? b[i] : std::string_view("(nothing)");
    if (x != y) return std::string(y) + " where the first has " + std::string(x);
  }
  return {};
}

}  // namespace lexomat
