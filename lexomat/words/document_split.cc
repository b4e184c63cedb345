#include "lexomat/words/document_split.h"

#include <string>

#include "lexomat/words/document_reader.h"

namespace lexomat {

namespace {

constexpr char kCtrlZ = 26;
// How far back a split looks for the line before it; a longer line there
// only means no split at this place.
constexpr std::size_t kLookBack = std::size_t{1} << 16;

inline bool endsLine(char c) { return c == '\r' || c == '\n'; }

// Characters of bytes[from, to) that take room in a piece (NULs do not);
// -1 when a Ctrl-Z is among them.
long countCharacters(const char* bytes, std::size_t from, std::size_t to) {
  long n = 0;
  for (std::size_t i = from; i < to; ++i) {
    if (bytes[i] == kCtrlZ) return -1;
    if (bytes[i] != '\0') ++n;
  }
  return n;
}

// The start of the line that ends at `end` (exclusive), or npos when it
// reaches further back than the look-back allows.
std::size_t lineStart(const char* bytes, std::size_t end, std::size_t limit) {
  std::size_t i = end;
  while (i > 0 && !endsLine(bytes[i - 1])) {
    if (end - i >= limit) return std::string::npos;
    --i;
  }
  return i;
}

}  // namespace

bool stateAtSplit(const char* bytes, std::size_t length, std::size_t p, const FastAccept& accept,
                  FastExtraction& state) {
  if (p == 0 || p > length) return false;
  // A line must end right before p: an LF, or a CR not followed by an LF.
  std::size_t end = p - 1;
  if (bytes[end] == '\r') {
    if (p == length || bytes[p] == '\n') return false;
  } else if (bytes[end] == '\n') {
    if (end > 0 && bytes[end - 1] == '\r') --end;
  } else {
    return false;
  }
  const std::size_t start = lineStart(bytes, end, kPieceLimit * 4);
  if (start == std::string::npos) return false;
  const long own = countCharacters(bytes, start, end);
  if (own < 1 || own >= static_cast<long>(kPieceLimit)) return false;
  // The last line with characters before it: none (the part's start), or
  // one that does not end in a full piece.
  std::size_t before = start;
  while (before > 0) {
    std::size_t lineEnd = before - 1;
    if (bytes[lineEnd] == '\n' && lineEnd > 0 && bytes[lineEnd - 1] == '\r') --lineEnd;
    const std::size_t from = lineStart(bytes, lineEnd, kLookBack);
    if (from == std::string::npos) return false;
    const long n = countCharacters(bytes, from, lineEnd);
    if (n < 0) return false;
    if (n > 0) {
      if (n % static_cast<long>(kPieceLimit) == 0) return false;
      break;
    }
    if (start - from > kLookBack) return false;
    before = from;
  }
  // The line's own words decide what the next line meets.
  std::string piece;
  for (std::size_t i = start; i < end; ++i)
    if (bytes[i] != '\0') piece.push_back(bytes[i]);
  FastExtraction x;
  WordBatch scratch;
  scratch.count = 0;
  extractPiece(x, accept, piece, false, scratch);
  state = FastExtraction{};
  state.caseState = x.caseState;
  state.firstWordPending = x.firstWordPending;
  return true;
}

std::size_t lastSplit(const char* bytes, std::size_t length, const FastAccept& accept,
                      FastExtraction& state, std::size_t after) {
  std::size_t p = length;
  // Tried at the last few line ends only: one of them nearly always does.
  for (int tries = 0; p > after && tries < 64; ++tries) {
    while (p > after && !endsLine(bytes[p - 1])) --p;
    if (p <= after) break;
    if (stateAtSplit(bytes, length, p, accept, state)) return p;
    --p;
  }
  return 0;
}

}  // namespace lexomat
