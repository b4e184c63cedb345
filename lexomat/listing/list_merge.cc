#include "lexomat/listing/list_merge.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <memory>
#include <queue>
#include <string_view>

#include "base/io.h"
#include "lexomat/listing/list_output.h"
#include "lexomat/listing/list_partial.h"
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
  std::uint64_t wordsRead = 0;
  bool finished = false;  // its last line has been read
  PartialTotals totals;
};

std::string shown(const std::string& name) {
  return name == "-" ? "standard input" : "'" + name + "'";
}

// The next line into in.line; false at the end of the input (an error is
// set when the input ends inside a line or cannot be read).
bool nextLine(Input& in, std::string& error, std::uint64_t& bytesRead) {
  in.line.clear();
  for (;;) {
    if (in.next == in.filled) {
      if (in.atEnd) {
        if (!in.line.empty()) error = shown(in.name) + " ends inside a line";
        return false;
      }
      std::size_t n = 0;
      int err = 0;
      if (!base::readSome(in.fd, {in.buffer.get(), kInputBuffer}, &n, &err)) {
        error = "cannot read " + shown(in.name) + ": " + std::strerror(err);
        return false;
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
    return true;
  }
}

// Moves the input on to its next word, or to its end line. False with an
// error when the input is not a well-formed partial table.
bool advance(Input& in, std::string& error, std::uint64_t& bytesRead) {
  const auto bad = [&](const std::string& why) {
    error = shown(in.name) + " line " + std::to_string(in.lineNumber) + ": " + why;
    return false;
  };
  if (!nextLine(in, error, bytesRead)) {
    if (error.empty()) error = shown(in.name) + " ends before its last line (total ...)";
    return false;
  }
  PartialWord w;
  if (parsePartialWord(in.line, w)) {
    if (in.wordsRead > 0 && !(std::string_view(in.word) < w.word))
      return bad("the words are not in byte order (or one is repeated)");
    in.word.assign(w.word);
    in.current = w;
    in.current.word = in.word;
    ++in.wordsRead;
    return true;
  }
  if (!parsePartialEnd(in.line, in.totals))
    return bad("not a word line (FREQUENCY, tab, 0, 1 or 3, tab, WORD) nor the last line");
  if (in.totals.uniqueWords != in.wordsRead)
    return bad("the last line says " + std::to_string(in.totals.uniqueWords) +
               " different words, the table lists " + std::to_string(in.wordsRead));
  in.finished = true;
  std::string rest;
  if (nextLine(in, error, bytesRead)) return bad("something follows the last line");
  return error.empty();
}

void complainTo(const ListStreams& io, const std::string& message) {
  OutputStream err{io.err, {}, 0};
  putText(err, "lexomat: " + message + "\n");
  flushOutput(err);
}

std::uint64_t fileSize(int fd) {
  struct stat st;
  return fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? static_cast<std::uint64_t>(st.st_size) : 0;
}

}  // namespace

int runMerge(const MergeOptions& m, const ListStreams& io) {
  std::vector<Input> inputs(m.inputs.size());
  std::uint64_t knownBytes = 0;
  std::uint64_t bytesRead = 0;
  int status = kListDone;
  // Open them all, and read and compare their first lines, before anything
  // is written.
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    Input& in = inputs[i];
    in.name = m.inputs[i];
    if (in.name == "-") {
      in.fd = io.in;
    } else {
      in.fd = open(in.name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
      in.ownsFd = in.fd >= 0;
    }
    if (in.fd < 0) {
      const int err = errno;
      std::string message = "cannot open " + shown(in.name) + ": " + std::strerror(err);
      if (err == EMFILE || err == ENFILE)
        message +=
            " (more partial tables than files may be open at once: merge them in "
            "groups with --merge --partial, then merge the results)";
      complainTo(io, message);
      for (Input& done : inputs)
        if (done.ownsFd) close(done.fd);
      return kListFailed;
    }
    knownBytes += fileSize(in.fd);
    in.buffer.reset(new char[kInputBuffer]);
    std::string error;
    if (!nextLine(in, error, bytesRead) ||
        in.line.compare(0, kPartialFormat.size() + 1, std::string(kPartialFormat) + " ") != 0) {
      complainTo(io, error.empty() ? shown(in.name) +
                                         " is not a partial table (made by "
                                         "lexomat --list --partial)"
                                   : error);
      for (Input& done : inputs)
        if (done.ownsFd) close(done.fd);
      return kListFailed;
    }
    in.header = in.line;
    const std::string expected =
        std::string(kPartialFormat) + " " + std::to_string(kPartialVersion) + " ";
    std::string problem;
    if (in.header.compare(0, expected.size(), expected) != 0)
      problem = shown(in.name) + " is a partial table of another version of its format (" +
                in.header.substr(0, in.header.find(' ', kPartialFormat.size() + 1)) +
                "; this lexomat reads version " + std::to_string(kPartialVersion) + ")";
    else if (i > 0 && in.header != inputs[0].header)
      problem = shown(in.name) + " was made with other options than " + shown(inputs[0].name) +
                ": " + headerDifference(inputs[0].header, in.header) +
                "; partial tables of different options hold different words";
    if (!problem.empty()) {
      complainTo(io, problem);
      for (Input& done : inputs)
        if (done.ownsFd) close(done.fd);
      return kListFailed;
    }
  }
  const bool unicode =
      !inputs.empty() && inputs[0].header.find(" rules=unicode") != std::string::npos;

  OutputStream out{io.out, {}, 0};
  if (m.partial && !inputs.empty()) putText(out, inputs[0].header + "\n");
  // The inputs whose current word is the smallest come first.
  const auto later = [&inputs](std::size_t a, std::size_t b) {
    const int c = inputs[a].word.compare(inputs[b].word);
    return c > 0 || (c == 0 && a > b);
  };
  std::priority_queue<std::size_t, std::vector<std::size_t>, decltype(later)> heap(later);
  std::string error;
  for (std::size_t i = 0; i < inputs.size() && error.empty(); ++i)
    if (advance(inputs[i], error, bytesRead) && !inputs[i].finished) heap.push(i);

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
      freq += inputs[i].current.freq;
      state = mergeCase(state, inputs[i].current.wordCase);
      taken.push_back(i);
    }
    ++unique;
    if (m.partial) {
      appendPartialWord(out.pending, word, freq, state);
    } else {
      if (state == kProperWord) capitaliseFirst(word, unicode);
      char number[24];
      const auto end = std::to_chars(number, number + sizeof number, freq).ptr;
      out.pending.append(number, end);
      out.pending.push_back('\t');
      out.pending.append(word);
      out.pending.push_back('\n');
    }
    if (out.pending.size() >= (std::size_t{1} << 20)) flushOutput(out);
    for (const std::size_t i : taken)
      if (advance(inputs[i], error, bytesRead) && !inputs[i].finished) heap.push(i);
    if (m.progress && (++step & 0xFFFF) == 0) m.progress(bytesRead, knownBytes);
  }

  if (m.beforeMessages) m.beforeMessages();
  std::uint64_t total = 0;
  PartialEnd end = PartialEnd::complete;
  for (Input& in : inputs) {
    total += in.totals.totalWords;
    if (in.totals.end == PartialEnd::tableFull && end == PartialEnd::complete)
      end = PartialEnd::tableFull;
    if (in.totals.end == PartialEnd::incomplete) end = PartialEnd::incomplete;
    if (in.ownsFd) close(in.fd);
  }
  if (!error.empty()) {
    flushOutput(out);
    complainTo(io, error + " (the output is incomplete)");
    return kListFailed;
  }
  if (m.partial) putText(out, partialEnd(total, unique, end));
  if (!flushOutput(out)) {
    complainTo(io, std::string("write error: ") + std::strerror(out.error));
    return kListFailed;
  }
  if (!m.partial) {
    OutputStream err{io.err, {}, 0};
    putText(err, "TOTAL NUMBER OF WORDS IN DOCUMENT: " + std::to_string(total) +
                     "\nNUMBER OF DIFFERENT WORDS: " + std::to_string(unique) + "\n");
    if (!flushOutput(err)) status = kListFailed;
  }
  if (end == PartialEnd::tableFull) {
    complainTo(io,
               "a partial table was counted into a table that filled up: the result "
               "covers only the parts read (make them with --capacity 0)");
    return kListTableFull;
  }
  if (end == PartialEnd::incomplete) {
    complainTo(io,
               "a partial table covers only part of its documents (one could not be "
               "read): the result is incomplete");
    return kListFailed;
  }
  return status;
}

}  // namespace lexomat
