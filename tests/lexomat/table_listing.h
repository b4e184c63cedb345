// A word table as its listing shows it, for comparing two roads to it:
// the ending code, the totals and every entry in alphabetical order with
// its frequency and case state.
#pragma once

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "lexomat/words/accept_table.h"
#include "lexomat/words/fast_reading.h"
#include "lexomat/words/threaded_reading.h"
#include "lexomat/words/word_path.h"
#include "word_fixture.h"

namespace lexomat::testing {

struct TableListing {
  FailureCode code = kNoFailure;
  std::uint64_t totalWords = 0;
  int uniqueWords = 0;
  std::vector<std::tuple<std::string, std::uint64_t, int>> entries;
  // The reader's notes for the hints about the classic rules.
  bool sawUtf8Letter = false;
  bool ctrlZBeforeEnd = false;
  bool operator==(const TableListing&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const TableListing& l) {
  out << "code " << l.code << ", " << l.totalWords << " words, " << l.uniqueWords
      << " different, notes " << l.sawUtf8Letter << l.ctrlZBeforeEnd << ":";
  for (const auto& [w, f, c] : l.entries) out << " " << w << "/" << f << "/" << c;
  return out;
}

inline TableListing listingOf(FailureCode code, WordTable& t) {
  putInOrder(t);
  TableListing l;
  l.code = code;
  l.totalWords = t.totalWords;
  l.uniqueWords = t.uniqueWords;
  for (int p = 1; p <= t.uniqueWords; ++p) {
    const int e = t.alphaOrder[p];
    l.entries.emplace_back(t.wordText[e], t.wordFreq[e], t.wordCase[e]);
  }
  return l;
}

// The acceptance table of the default choices, or with `chosen` characters
// given the values 1-3 in turn.
inline AcceptTable acceptTableWith(std::string_view chosen, bool excludeDigits) {
  AcceptTable accept{};
  int value = 1;
  for (const char c : chosen) {
    accept[static_cast<unsigned char>(c)] = static_cast<std::uint8_t>(value);
    value = value % 3 + 1;
  }
  buildAcceptTable(accept, excludeDigits);
  return accept;
}

// The reader's block for `doc`: the program's own, or less where that
// holds the whole document all the same (a block is made for each
// document, and a fuzz target reads thousands a second).
inline std::size_t blockFor(std::string_view doc) {
  return std::min(DocumentReader().blockSize, doc.size() + 1);
}

// The plain road: readLine, processLine, the bisection table (or the
// hashed one); by today's rules with `unicode`.
inline TableListing plainListing(std::string_view doc, const AcceptTable& accept, int capacity,
                                 TableSearch search = TableSearch::bisection, bool unicode = false,
                                 bool excludeDigits = false) {
  WordPath w;
  w.acceptTable = accept;
  w.unicode = unicode;
  w.excludeDigits = excludeDigits;
  w.wordTable.tableCapacity = capacity;
  w.wordTable.search = search;
  DocumentReader document;
  document.blockSize = blockFor(doc);
  adoptDocument(document, memoryDocument(doc));
  const FailureCode code = analyseDocument(w, document);
  closeDocument(document);
  TableListing l = listingOf(code, w.wordTable);
  l.sawUtf8Letter = document.sawUtf8Letter;
  l.ctrlZBeforeEnd = document.ctrlZBeforeEnd;
  return l;
}

// The fast road over the document cut into blocks at `cuts` (offsets,
// increasing).
inline TableListing fastListing(std::string_view doc, const AcceptTable& accept, int capacity,
                                const std::vector<std::size_t>& cuts = {}) {
  WordTable t;
  t.tableCapacity = capacity;
  t.search = TableSearch::hashed;
  FastReading r;
  startReading(r, accept);
  std::size_t from = 0;
  std::vector<std::size_t> ends = cuts;
  ends.push_back(doc.size());
  bool moreAfterEnd = false;  // bytes in blocks after the one that ended it
  for (std::size_t end : ends) {
    if (end < from || end > doc.size()) continue;
    if (r.ended && end > from) moreAfterEnd = true;
    std::string block(doc.substr(from, end - from));
    block.append(16, 'x');  // the readable bytes past the block's end
    readBlock(r, block.data(), end - from, t);
    from = end;
  }
  finishReading(r, t);
  TableListing l = listingOf(r.tableFull ? kTableFull : kInputPastEnd, t);
  l.sawUtf8Letter = r.sawUtf8Letter;
  l.ctrlZBeforeEnd = r.ended && (r.ctrlZBeforeEnd || moreAfterEnd);
  return l;
}

// The threaded road: `threads` workers over parts of about `partBytes`
// (the team's threads, when there is one); by today's rules with
// `unicode`.
inline TableListing threadedListing(std::string_view doc, const AcceptTable& accept, int capacity,
                                    int threads, std::size_t partBytes, int ownWords = 1 << 15,
                                    std::size_t holdBytes = std::size_t{64} << 20,
                                    std::size_t sortApartFrom = kSortApartFrom,
                                    WorkerTeam* team = nullptr, bool unicode = false,
                                    bool excludeDigits = false) {
  WordTable t;
  t.tableCapacity = capacity;
  t.search = TableSearch::hashed;
  const int fd = memoryDocument(doc);
  ThreadedOptions options;
  options.threads = threads;
  options.partBytes = partBytes;
  options.ownWords = ownWords;
  options.holdBytes = holdBytes;
  options.sortApartFrom = sortApartFrom;
  options.team = team;
  options.unicode = unicode;
  options.excludeDigits = excludeDigits;
  ReadingNotes notes;
  const FailureCode code = readDocumentThreaded(fd, accept, t, options, &notes);
  close(fd);
  TableListing l = listingOf(code, t);
  l.sawUtf8Letter = notes.sawUtf8Letter;
  l.ctrlZBeforeEnd = notes.ctrlZBeforeEnd;
  return l;
}

}  // namespace lexomat::testing
