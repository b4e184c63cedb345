#include "lexomat/listing/list_merge.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstring>
#include <memory>
#include <queue>
#include <string_view>

#include "base/io.h"
#include "lexomat/listing/list_inputs.h"
#include "lexomat/listing/list_output.h"
#include "lexomat/listing/list_partial.h"
#include "lexomat/listing/list_select.h"
#include "lexomat/words/case_treatment.h"

namespace lexomat {

namespace {

constexpr std::size_t kInputBuffer = std::size_t{1} << 15;

// One partial table being read, a line at a time.
struct Input {
  std::string name;  // as messages show it
  int fd = -1;
  bool ownsFd = false;
  std::unique_ptr<char[]> buffer;
  std::size_t next = 0;
  std::size_t filled = 0;
  bool atEnd = false;
  std::string line;  // the current line, without its line end
  std::uint64_t lineNumber = 0;
  std::string header;
  // The current word (kept as an owned copy: the buffer moves on).
  std::string word;
  PartialWord current;
  bool finished = false;  // its last line has been read
  TableCheck check;
  // A regular file is checked whole before the merge and then read again
  // from where it started; a pipe can only be read once.
  bool regular = false;
  off_t start = 0;
  std::uint64_t checkedTotal = 0;  // the total its check found
  std::uint64_t checkedTotalLine = 0;
};

constexpr std::uint64_t kMaxCount = UINT64_MAX;

// "'NAME' line N: WHY", as every fault of a table is named.
std::string atLine(const Input& in, const std::string& why) {
  return shownName(in.name) + " line " + std::to_string(in.lineNumber) + ": " + why;
}

// What nextLine found.
enum class LineRead { kLine, kEnd, kFailed };

// The next line into in.line, or the end of the input; failed (with the
// message in *err) when the input ends inside a line or cannot be read.
LineRead nextLine(Input& in, std::uint64_t& bytesRead, std::string* err) {
  in.line.clear();
  for (;;) {
    if (in.next == in.filled) {
      if (in.atEnd) {
        if (in.line.empty()) return LineRead::kEnd;
        *err = shownName(in.name) + " ends inside line " + std::to_string(in.lineNumber + 1) +
               ", with no line end: the table is cut short";
        return LineRead::kFailed;
      }
      std::size_t n = 0;
      int error = 0;
      if (!base::readSome(in.fd, {in.buffer.get(), kInputBuffer}, &n, &error)) {
        *err = "cannot read " + shownName(in.name) + ": " + std::strerror(error);
        return LineRead::kFailed;
      }
      in.next = 0;
      in.filled = n;
      bytesRead += n;
      if (n == 0) in.atEnd = true;
      continue;
    }
    const char* start = in.buffer.get() + in.next;
    const void* lf = std::memchr(start, '\n', in.filled - in.next);
    if (lf == nullptr) {
      in.line.append(start, in.filled - in.next);
      in.next = in.filled;
      continue;
    }
    const std::size_t n = static_cast<std::size_t>(static_cast<const char*>(lf) - start);
    in.line.append(start, n);
    in.next += n + 1;
    ++in.lineNumber;
    return LineRead::kLine;
  }
}

// "... ends before its last line": the input ended where a line was due.
std::string cutShort(const Input& in) {
  return shownName(in.name) + " ends before its last line (total ...), after line " +
         std::to_string(in.lineNumber) + ": the table is cut short";
}

// Moves the input on to its next word, or to its end line. False with the
// message in *err when the input is not a well-formed partial table.
bool advance(Input& in, std::uint64_t& bytesRead, std::string* err) {
  if (const LineRead read = nextLine(in, bytesRead, err); read != LineRead::kLine) {
    if (read == LineRead::kEnd) *err = cutShort(in);
    return false;
  }
  std::string why;
  switch (checkTableLine(in.check, in.line, in.word, in.current, &why)) {
    case LineKind::word:
      in.word.assign(in.current.word);
      in.current.word = in.word;
      return true;
    case LineKind::last: break;
    case LineKind::bad: *err = atLine(in, why); return false;
  }
  in.finished = true;
  const LineRead after = nextLine(in, bytesRead, err);
  if (after == LineRead::kLine) {
    *err = atLine(in, "something follows the last line");
    return false;
  }
  return after == LineRead::kEnd;
}

void complainTo(const ListStreams& streams, const std::string& message) {
  OutputStream err{streams.err, {}, 0};
  putText(err, "lexomat: " + message + "\n");
  flushOutput(err);
}

// Adds a merged word, in its listed form, to the table a listing holds;
// the words come in byte order of their stored forms, the table's own
// order. False when the table can take no more entries.
bool holdWord(WordTable& table, const std::string& word, std::uint64_t frequency, CaseState state) {
  if (table.uniqueWords == INT_MAX) return false;
  ++table.uniqueWords;
  table.wordText.push_back(word);
  table.wordFreq.push_back(frequency);
  table.wordCase.push_back(state);
  table.alphaOrder.push_back(table.uniqueWords);
  table.alphaPrefix.push_back(prefixKey(word));
  return true;
}

void closeAll(std::vector<Input>& inputs) {
  for (Input& in : inputs)
    if (in.ownsFd) close(in.fd);
}

// Opens every input, refuses one given twice, and reads and checks every
// first line. False once a problem has been reported.
bool openInputs(const MergeOptions& merge, const ListStreams& streams, std::vector<Input>& inputs,
                std::uint64_t& knownBytes, std::uint64_t& bytesRead) {
  std::vector<InputIdentity> identities;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    Input& in = inputs[i];
    in.name = merge.inputs[i];
    if (in.name == "-") {
      in.fd = streams.in;
    } else {
      in.fd = open(in.name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
      in.ownsFd = in.fd >= 0;
    }
    if (in.fd < 0) {
      const int err = errno;
      std::string message = "cannot open " + shownName(in.name) + ": " + std::strerror(err);
      if (err == EMFILE || err == ENFILE)
        message +=
            " (more partial tables than files may be open at once: merge them in "
            "groups with --merge --partial, then merge the results)";
      complainTo(streams, message);
      return false;
    }
    identities.push_back(identifyByFd(in.name, in.fd));
  }
  if (std::string problem; !checkInputsDiffer(identities, &problem)) {
    complainTo(streams, problem);
    return false;
  }
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    Input& in = inputs[i];
    struct stat st;
    in.regular = fstat(in.fd, &st) == 0 && S_ISREG(st.st_mode);
    if (in.regular) {
      in.start = lseek(in.fd, 0, SEEK_CUR);
      in.regular = in.start >= 0;
    }
    // A regular file is read twice: checked, then merged.
    if (in.regular) knownBytes += 2 * static_cast<std::uint64_t>(st.st_size - in.start);
    in.buffer.reset(new char[kInputBuffer]);
    std::string error;
    const LineRead first = nextLine(in, bytesRead, &error);
    if (first != LineRead::kLine ||
        in.line.compare(0, kPartialFormat.size() + 1, std::string(kPartialFormat) + " ") != 0) {
      complainTo(streams, first == LineRead::kFailed ? error
                                                     : shownName(in.name) +
                                                           " is not a partial table (made by "
                                                           "lexomat --list --partial)");
      return false;
    }
    in.header = in.line;
    const std::string expected =
        std::string(kPartialFormat) + " " + std::to_string(kPartialVersion) + " ";
    std::string problem;
    if (in.header.compare(0, expected.size(), expected) != 0)
      problem = shownName(in.name) + " is a partial table of another version of its format (" +
                in.header.substr(0, in.header.find(' ', kPartialFormat.size() + 1)) +
                "; this lexomat reads version " + std::to_string(kPartialVersion) + ")";
    else if (std::string why; !checkPartialHeader(in.header, &why))
      problem = atLine(in, why);
    else if (i > 0 && in.header != inputs[0].header)
      problem = shownName(in.name) + " was made with other options than " +
                shownName(inputs[0].name) + ": " + headerDifference(inputs[0].header, in.header) +
                "; partial tables of different options hold different words";
    if (!problem.empty()) {
      complainTo(streams, problem);
      return false;
    }
  }
  return true;
}

// Reads a regular file to its end, checking every line as the merge will,
// then goes back to its first word line. The lines are checked where they
// lie in large blocks, with no copy but of the last word of each block.
// The files are then in the page cache, so the merge reads them again from
// memory.
bool checkWhole(Input& in, std::uint64_t& bytesRead, std::string* err) {
  constexpr std::size_t kBlock = std::size_t{1} << 20;
  std::vector<char> block(kBlock);
  std::size_t kept = 0;  // the start of a line, carried to the block's front
  std::string previous;  // the last word of the block before
  TableCheck check;
  PartialWord entry;
  std::string why;
  std::uint64_t lineNumber = in.lineNumber;
  // What nextLine had read beyond the first line comes first.
  std::size_t filled = in.filled - in.next;
  std::memcpy(block.data(), in.buffer.get() + in.next, filled);
  for (bool atEnd = false;;) {
    std::string_view lastWord = previous;
    std::size_t at = 0;
    for (;;) {
      const void* lf = std::memchr(block.data() + at, '\n', filled - at);
      if (lf == nullptr) break;
      const std::size_t end = static_cast<std::size_t>(static_cast<const char*>(lf) - block.data());
      ++lineNumber;
      const std::string_view line(block.data() + at, end - at);
      const LineKind kind = checkTableLine(check, line, lastWord, entry, &why);
      if (kind == LineKind::bad) {
        *err = shownName(in.name) + " line " + std::to_string(lineNumber) + ": " + why;
        return false;
      }
      if (kind == LineKind::word) lastWord = entry.word;
      at = end + 1;
    }
    if (atEnd) {
      in.lineNumber = lineNumber;
      if (at < filled) {
        *err = shownName(in.name) + " ends inside line " + std::to_string(lineNumber + 1) +
               ", with no line end: the table is cut short";
        return false;
      }
      if (!check.finished) {
        *err = cutShort(in);
        return false;
      }
      break;
    }
    previous.assign(lastWord);
    kept = filled - at;
    std::memmove(block.data(), block.data() + at, kept);
    // A line longer than the block makes room for itself.
    if (kept == block.size()) block.resize(2 * block.size());
    std::size_t n = 0;
    int error = 0;
    if (!base::readSome(in.fd, {block.data() + kept, block.size() - kept}, &n, &error)) {
      *err = "cannot read " + shownName(in.name) + ": " + std::strerror(error);
      return false;
    }
    bytesRead += n;
    filled = kept + n;
    atEnd = n == 0;
  }
  in.checkedTotal = check.totals.totalWords;
  in.checkedTotalLine = lineNumber;
  if (lseek(in.fd, in.start, SEEK_SET) != in.start) {
    *err = "cannot read " + shownName(in.name) + " again: " + std::strerror(errno);
    return false;
  }
  in.next = in.filled = 0;
  in.atEnd = false;
  in.lineNumber = 0;
  const LineRead again = nextLine(in, bytesRead, err);
  if (again == LineRead::kFailed) return false;
  if (again == LineRead::kEnd || in.line != in.header) {
    *err = shownName(in.name) + " changed while it was merged";
    return false;
  }
  return true;
}

// The sum of the inputs' totals (with `checked`, of the totals the check
// of the regular files found); false with a message naming the input whose
// total takes it past what a count holds.
bool addTotals(const std::vector<Input>& inputs, bool checked, std::uint64_t& total,
               std::string* err) {
  total = 0;
  for (const Input& in : inputs) {
    if (checked && !in.regular) continue;
    const std::uint64_t words = checked ? in.checkedTotal : in.check.totals.totalWords;
    if (__builtin_add_overflow(total, words, &total)) {
      *err = shownName(in.name) + " line " +
             std::to_string(checked ? in.checkedTotalLine : in.lineNumber) + ": its total of " +
             std::to_string(words) + " words takes the merged total past " +
             std::to_string(kMaxCount);
      return false;
    }
  }
  return true;
}

}  // namespace

int runMerge(const MergeOptions& merge, const ListStreams& streams) {
  std::vector<Input> inputs(merge.inputs.size());
  std::uint64_t knownBytes = 0;
  std::uint64_t bytesRead = 0;
  int status = kListDone;
  // Everything that can be known before the first line is written is
  // checked first: the inputs open and differ, their first lines agree, and
  // every regular file is a whole, sound table whose counts add up.
  if (!openInputs(merge, streams, inputs, knownBytes, bytesRead)) {
    if (merge.beforeMessages) merge.beforeMessages();
    closeAll(inputs);
    return kListFailed;
  }
  std::string error;
  for (Input& in : inputs) {
    if (!in.regular) continue;
    if (!checkWhole(in, bytesRead, &error)) break;
    if (merge.progress) merge.progress(bytesRead, knownBytes);
  }
  if (std::uint64_t regularTotal = 0; error.empty()) {
    // Each table's total is at least the sum of its frequencies, so no
    // merged frequency passes the merged total.
    addTotals(inputs, true, regularTotal, &error);
  }
  if (!error.empty()) {
    if (merge.beforeMessages) merge.beforeMessages();
    complainTo(streams, error);
    closeAll(inputs);
    return kListFailed;
  }
  const bool unicode =
      !inputs.empty() && inputs[0].header.find(" rules=unicode") != std::string::npos;

  OutputStream out{streams.out, {}, 0};
  if (merge.partial && !inputs.empty()) putText(out, inputs[0].header + "\n");
  const ListOptions every;
  const ListOptions& listing = merge.listing != nullptr ? *merge.listing : every;
  // No line of a listing by frequency or collation, nor of the --top
  // words, is known before the last word: those listings hold the table.
  const bool holds =
      !merge.partial && (listing.order != ListOrder::alphabetical || listing.top > 0);
  const bool visible = isatty(streams.out) == 1;
  WordTable held;
  if (!merge.partial && !holds) putText(out, listingStart(listing.format));
  // The inputs whose current word is the smallest come first.
  const auto later = [&inputs](std::size_t a, std::size_t b) {
    const int c = inputs[a].word.compare(inputs[b].word);
    return c > 0 || (c == 0 && a > b);
  };
  std::priority_queue<std::size_t, std::vector<std::size_t>, decltype(later)> heap(later);
  for (std::size_t i = 0; i < inputs.size() && error.empty(); ++i)
    if (advance(inputs[i], bytesRead, &error) && !inputs[i].finished) heap.push(i);

  std::uint64_t unique = 0;
  std::string word;
  std::uint64_t step = 0;
  while (!heap.empty() && error.empty() && out.error == 0) {
    const std::size_t first = heap.top();
    heap.pop();
    word = inputs[first].word;
    std::uint64_t freq = inputs[first].current.freq;
    CaseState state = inputs[first].current.wordCase;
    std::vector<std::size_t> taken{first};
    while (!heap.empty() && inputs[heap.top()].word == word) {
      const std::size_t i = heap.top();
      heap.pop();
      // Only a pipe's table can get here unchecked.
      if (__builtin_add_overflow(freq, inputs[i].current.freq, &freq) && error.empty())
        error = atLine(inputs[i],
                       "the merged frequency of its word passes " + std::to_string(kMaxCount));
      state = mergeCase(state, inputs[i].current.wordCase);
      taken.push_back(i);
    }
    if (!error.empty()) break;
    ++unique;
    if (merge.partial) {
      appendPartialWord(out.pending, word, freq, state, visible);
    } else {
      if (state == kProperWord) capitaliseFirst(word, unicode);
      if (holds) {
        if (!holdWord(held, word, freq, state)) {
          error = "more than " + std::to_string(held.uniqueWords) +
                  " different words: too many to hold for this --order or --top";
          break;
        }
      } else if (freq >= listing.min) {
        appendListingLine(out.pending, listing.format, freq, word, visible);
      }
    }
    if (out.pending.size() >= (std::size_t{1} << 20)) flushOutput(out);
    for (const std::size_t i : taken)
      if (advance(inputs[i], bytesRead, &error) && !inputs[i].finished) heap.push(i);
    if (merge.progress && (++step & 0xFFFF) == 0) merge.progress(bytesRead, knownBytes);
  }

  if (merge.beforeMessages) merge.beforeMessages();
  std::uint64_t total = 0;
  if (error.empty()) addTotals(inputs, false, total, &error);
  PartialEnd end = PartialEnd::complete;
  for (Input& in : inputs) {
    if (in.check.totals.end == PartialEnd::tableFull && end == PartialEnd::complete)
      end = PartialEnd::tableFull;
    if (in.check.totals.end == PartialEnd::incomplete) end = PartialEnd::incomplete;
  }
  closeAll(inputs);
  if (!error.empty()) {
    // Only a table read from a pipe (or a file changed while it was
    // merged) fails this late: what was written stays, and is marked.
    // A listing that holds the table has written nothing yet, and writes
    // nothing.
    flushOutput(out);
    complainTo(streams, error + (holds ? " (nothing was written)" : " (the output is incomplete)"));
    return kListFailed;
  }
  if (merge.partial) putText(out, partialEnd(total, unique, end));
  if (holds) {
    held.totalWords = total;
    std::vector<int> entries;
    if (std::string problem; !entriesToList(held, listing, unicode, entries, &problem)) {
      complainTo(streams, problem);
      return kListFailed;
    }
    writeEntries(out, held, entries, listing.format, visible);
  }
  if (!flushOutput(out)) {
    complainTo(streams, std::string("write error: ") + std::strerror(out.error));
    return kListFailed;
  }
  if (!merge.partial) {
    OutputStream err{streams.err, {}, 0};
    putText(err, "TOTAL NUMBER OF WORDS IN DOCUMENT: " + std::to_string(total) +
                     "\nNUMBER OF DIFFERENT WORDS: " + std::to_string(unique) + "\n");
    if (!flushOutput(err)) status = kListFailed;
  }
  if (end == PartialEnd::tableFull) {
    complainTo(streams,
               "a partial table was counted into a table that filled up: the result "
               "covers only the parts read (make them without --capacity)");
    return kListTableFull;
  }
  if (end == PartialEnd::incomplete) {
    complainTo(streams,
               "a partial table covers only part of its documents (one could not be "
               "read): the result is incomplete");
    return kListFailed;
  }
  return status;
}

}  // namespace lexomat
