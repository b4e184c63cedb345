// A fresh word path with the default acceptance table (letters, digits and
// # $ % acceptable at either end, nothing chosen), and ways to push text
// through the word path and read back what landed in the table.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lexomat/words/accept_table.h"
#include "lexomat/words/extraction.h"
#include "lexomat/words/word_path.h"

namespace lexomat::testing {

// An entry as stored: its text and wordCase, in order of first occurrence.
using Entry = std::pair<std::string, int>;

inline WordPath defaultWordPath(bool excludeDigits = false) {
  WordPath w;
  w.excludeDigits = excludeDigits;
  buildAcceptTable(w.acceptTable, excludeDigits);
  return w;
}

// The same by today's rules (--unicode).
inline WordPath unicodeWordPath() {
  WordPath w = defaultWordPath();
  w.unicode = true;
  return w;
}

// The entries in order of first occurrence, which for distinct words is the
// order in which extraction delivered them.
inline std::vector<Entry> entries(const WordPath& a) {
  std::vector<Entry> out;
  for (int k = 1; k <= a.wordTable.uniqueWords; ++k)
    out.emplace_back(a.wordTable.wordText[k], a.wordTable.wordCase[k]);
  return out;
}

// The words in alphabetical order.
inline std::vector<std::string> alphabetical(const WordPath& a) {
  std::vector<std::string> out;
  for (int p = 1; p <= a.wordTable.uniqueWords; ++p) out.emplace_back(wordAt(a.wordTable, p));
  return out;
}

// Each line through processLine, in order, as the reading loop hands them.
inline FailureCode processLines(WordPath& a, const std::vector<std::string>& lines) {
  for (std::string line : lines)
    if (FailureCode code = processLine(a, line); code != kNoFailure) return code;
  return kNoFailure;
}

// A descriptor reading `bytes` from memory, as an opened document would.
inline int memoryDocument(std::string_view bytes) {
  const int fd = memfd_create("document", MFD_CLOEXEC);
  if (fd < 0) return -1;
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) {
      close(fd);
      return -1;
    }
    done += static_cast<std::size_t>(n);
  }
  lseek(fd, 0, SEEK_SET);
  return fd;
}

// The whole word path over a document held in memory, read in blocks of
// `blockSize` bytes; counts the pieces.
struct DocumentRun {
  FailureCode code = kNoFailure;
  int pieces = 0;
};
inline DocumentRun analyseBytes(WordPath& a, std::string_view bytes,
                                std::size_t blockSize = DocumentReader{}.blockSize) {
  DocumentRun run;
  DocumentReader document;
  document.blockSize = blockSize;
  adoptDocument(document, memoryDocument(bytes));
  run.code = analyseDocument(a, document, [&run] { ++run.pieces; });
  closeDocument(document);
  return run;
}

}  // namespace lexomat::testing
