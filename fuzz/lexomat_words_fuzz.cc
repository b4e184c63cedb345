// lexomat's word path over any document: reading, extraction, case
// treatment and the word table, with any choice of special characters.
//
// Input layout: eleven header bytes, then the document. Header: [0] flags
// (1: digits excluded, 2: a small table), [1] the small table's capacity,
// [2] the read block size, [3..10] the chooser's choice for each of the 29
// special characters, two bits each. Under one rule set (the classic rules,
// or today's, --unicode, in the target built with LEXOMAT_FUZZ_UNICODE) the
// document is read twice: in blocks of the header's size into the table
// the interactive program keeps in order as it goes, and in one block, as
// the program's own holds it, into the hashed table of the listing for
// scripts; both must give the same table. Under today's rules every word
// stored is in NFC, and where the quick NFC check spares a word its
// composition, utf8proc's composition leaves it as it is. The two rule
// sets are two targets, each at twice the inputs a second of one target
// doing both.
#include <sys/mman.h>
#include <unistd.h>
#include <utf8proc.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "lexomat/words/accept_table.h"
#include "lexomat/words/extraction.h"
#include "lexomat/words/unicode_text.h"
#include "lexomat/words/word_path.h"

namespace {

constexpr std::size_t kHeader = 11;

// A descriptor reading `bytes`, as an opened document would.
int memoryDocument(std::string_view bytes) {
  const int fd = memfd_create("document", MFD_CLOEXEC);
  FUZZ_CHECK(fd >= 0);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    FUZZ_CHECK(n > 0);
    done += static_cast<std::size_t>(n);
  }
  FUZZ_CHECK(lseek(fd, 0, SEEK_SET) == 0);
  return fd;
}

#ifdef LEXOMAT_FUZZ_UNICODE
constexpr bool kUnicode = true;
#else
constexpr bool kUnicode = false;
#endif

struct Run {
  lexomat::WordPath a;
  lexomat::FailureCode code = lexomat::kNoFailure;
};

void analyse(Run& run, const std::uint8_t* header, std::string_view document, bool unicode,
             std::size_t blockSize, lexomat::TableSearch search = lexomat::TableSearch::bisection) {
  lexomat::WordPath& a = run.a;
  a.unicode = unicode;
  lexomat::SpecialChars specialChars;
  lexomat::loadSpecialChars(specialChars);
  // What the chooser leaves, then the table as the driver completes it.
  for (std::size_t i = 0; i < specialChars.size(); ++i) {
    const std::uint8_t bits = header[3 + i / 4] >> (2 * (i % 4)) & 3;
    a.acceptTable[specialChars[i]] = bits;
  }
  a.excludeDigits = header[0] & 1;
  lexomat::buildAcceptTable(a.acceptTable, a.excludeDigits);
  if (header[0] & 2) a.wordTable.tableCapacity = 1 + header[1] % 32;
  a.wordTable.search = search;
  lexomat::DocumentReader reader;
  reader.blockSize = blockSize;
  lexomat::adoptDocument(reader, memoryDocument(document));
  run.code = lexomat::analyseDocument(a, reader);
  lexomat::closeDocument(reader);
  lexomat::putInOrder(a.wordTable);
}

bool hasInvalidByte(std::string_view w) {
  char32_t ch;
  for (std::size_t at = 0; at < w.size();) {
    at += lexomat::decodeAt(w, at, ch);
    if (ch == lexomat::kInvalidByte) return true;
  }
  return false;
}

// A word stored by today's rules: whole characters acceptable at its ends,
// no line end, no white space and no typographic form inside, in NFC.
void checkUnicodeWord(const lexomat::WordPath& a, std::string_view w) {
  std::size_t length = 0;
  const std::uint8_t first = lexomat::unicodeAccept(a, w, 0, length);
  FUZZ_CHECK(first == lexomat::kEitherEnd || first == lexomat::kBeginOnly);
  const std::uint8_t last = lexomat::unicodeAccept(a, w, lexomat::lastCharStart(w), length);
  FUZZ_CHECK(last == lexomat::kEitherEnd || last == lexomat::kEndOnly);
  char32_t ch;
  for (std::size_t at = 0; at < w.size();) {
    at += lexomat::decodeAt(w, at, ch);
    FUZZ_CHECK(ch != 0 && ch != '\r' && ch != '\n' && !lexomat::isUnicodeLineEnd(ch));
    FUZZ_CHECK(ch == lexomat::kInvalidByte || !lexomat::isWhiteSpace(ch));
    FUZZ_CHECK(ch == lexomat::kInvalidByte || lexomat::asciiForm(ch).empty());
  }
  std::string composed(w);
  lexomat::composeNfc(composed);
  FUZZ_CHECK(composed == w);
  // The check that spares the composition, against utf8proc composing it.
  if (lexomat::alreadyNfc(w) && !hasInvalidByte(w)) {
    utf8proc_uint8_t* mapped = nullptr;
    const utf8proc_ssize_t n =
        utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(w.data()),
                     static_cast<utf8proc_ssize_t>(w.size()), &mapped,
                     static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE));
    FUZZ_CHECK(n >= 0 && mapped != nullptr);
    FUZZ_CHECK(
        std::string_view(reinterpret_cast<const char*>(mapped), static_cast<std::size_t>(n)) == w);
    std::free(mapped);
  }
}

void checkTable(const Run& run) {
  const lexomat::WordPath& a = run.a;
  const lexomat::WordTable& t = a.wordTable;
  FUZZ_CHECK(run.code == lexomat::kInputPastEnd || run.code == lexomat::kTableFull);
  FUZZ_CHECK(t.uniqueWords >= 0 && t.uniqueWords <= t.tableCapacity);
  FUZZ_CHECK(t.tableCapacity <= lexomat::kDefaultTableCapacity);
  const std::size_t n = static_cast<std::size_t>(t.uniqueWords);
  FUZZ_CHECK(t.wordText.size() == n + 1 && t.wordFreq.size() == n + 1 &&
             t.wordCase.size() == n + 1 && t.alphaOrder.size() == n + 1 &&
             t.alphaPrefix.size() == n + 1);

  std::string seen(n + 1, '\0');  // alphaOrder is a permutation of 1..n
  std::uint64_t sum = 0;
  for (int p = 1; p <= t.uniqueWords; ++p) {
    const int e = t.alphaOrder[p];
    FUZZ_CHECK(e >= 1 && e <= t.uniqueWords && seen[e] == '\0');
    seen[e] = 1;
    const std::string_view w = t.wordText[e];
    FUZZ_CHECK(!w.empty());
    if (a.unicode) {
      checkUnicodeWord(a, w);
    } else {
      FUZZ_CHECK(
          lexomat::acceptableAtBeginning(a.acceptTable, static_cast<unsigned char>(w.front())));
      FUZZ_CHECK(lexomat::acceptableAtEnd(a.acceptTable, static_cast<unsigned char>(w.back())));
      // Pieces end at line ends, NULs are dropped, a Ctrl-Z ends the
      // document, and words are split at blanks.
      FUZZ_CHECK(w.find_first_of(std::string_view("\0\r\n\x1a ", 5)) == std::string::npos);
    }
    if (p > 1) FUZZ_CHECK(std::string_view(lexomat::wordAt(t, p - 1)) < std::string_view(w));
    FUZZ_CHECK(t.alphaPrefix[p] == lexomat::prefixKey(w));
    FUZZ_CHECK(t.wordFreq[e] >= 1);
    const lexomat::CaseState s = t.wordCase[e];
    FUZZ_CHECK(s == lexomat::kCommonWord || s == lexomat::kProperWord ||
               s == lexomat::kUndecidedWord);
    sum += t.wordFreq[e];
  }
  // The word that found the table full is counted but not stored.
  FUZZ_CHECK(sum + (run.code == lexomat::kTableFull ? 1 : 0) == t.totalWords);
  if (run.code == lexomat::kTableFull) FUZZ_CHECK(t.uniqueWords == t.tableCapacity);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kHeader) return 0;
  const std::string_view document(reinterpret_cast<const char*>(data) + kHeader, size - kHeader);

  Run small;
  analyse(small, data, document, kUnicode, 1 + data[2] % 64);
  checkTable(small);

  // Read again in one block, as the program's own holds any document the
  // fuzzer makes (a block of its full size would be made and cleared for
  // each reading, half the time of the target), into the hashed table that
  // the listing for scripts uses: the same entries, tallies and order. The
  // one reading holds both to the first: a fault of the blocks' cuts or of
  // the hashed table shows alone, and a reading of each apart (half the
  // target's time) could only tell which of the two it is.
  const std::size_t oneBlock = std::min(lexomat::DocumentReader().blockSize, document.size() + 1);
  Run whole;
  analyse(whole, data, document, kUnicode, oneBlock, lexomat::TableSearch::hashed);
  FUZZ_CHECK(whole.code == small.code);
  const lexomat::WordTable& s = small.a.wordTable;
  const lexomat::WordTable& w = whole.a.wordTable;
  FUZZ_CHECK(s.totalWords == w.totalWords && s.uniqueWords == w.uniqueWords);
  FUZZ_CHECK(s.wordText == w.wordText && s.wordFreq == w.wordFreq && s.wordCase == w.wordCase &&
             s.alphaOrder == w.alphaOrder && s.alphaPrefix == w.alphaPrefix);
  return 0;
}
