#include "lexomat/words/document_split.h"

#include <optional>
#include <string>

#include "lexomat/words/document_reader.h"

namespace lexomat {

namespace {

constexpr char kCtrlZ = 26;
// How far back a split looks past empty lines for a line with
// characters; farther only means no split at this place.
constexpr std::size_t kLookBack = std::size_t{1} << 16;

inline bool endsLine(char c) { return c == '\r' || c == '\n'; }

// Characters of bytes[from, to) that take room in a piece (NULs do not);
// nothing when a Ctrl-Z is among them.
std::optional<std::size_t> countCharacters(const char* bytes, std::size_t from, std::size_t to) {
  std::size_t n = 0;
  for (std::size_t i = from; i < to; ++i) {
    if (bytes[i] == kCtrlZ) return std::nullopt;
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

bool stateAtSplit(const char* bytes, std::size_t length, std::size_t split,
                  const FastAccept& accept, FastExtraction& state) {
  if (split == 0 || split > length) return false;
  // A line must end right before `split`: an LF, or a CR not followed by an LF.
  std::size_t end = split - 1;
  if (bytes[end] == '\r') {
    if (split == length || bytes[split] == '\n') return false;
  } else if (bytes[end] == '\n') {
    if (end > 0 && bytes[end - 1] == '\r') --end;
  } else {
    return false;
  }
  // The last line with characters before `split`; empty lines between hand on
  // what it left.
  for (;;) {
    const std::size_t start = lineStart(bytes, end, kWindowBytes + 1);
    if (start == std::string::npos) return false;
    const std::optional<std::size_t> own = countCharacters(bytes, start, end);
    if (!own || *own > kWindowBytes) return false;
    if (*own > 0) {
      std::string line;
      line.reserve(*own);
      for (std::size_t i = start; i < end; ++i)
        if (bytes[i] != '\0') line.push_back(bytes[i]);
      FastExtraction x;
      WordBatch scratch;
      startBatch(scratch);
      LineRoom room;
      extractLine(x, accept, line, true, scratch, nullptr, &room, [&scratch] {
        scratch.count = 0;
        scratch.arena.clear();
        return true;
      });
      state = FastExtraction{};
      state.caseState = x.caseState;
      state.firstWordPending = x.firstWordPending;
      return true;
    }
    // An empty line: look at the one before it, unless that is the part's
    // start or too far back.
    if (start == 0 || split - start > kLookBack) return false;
    end = start - 1;
    if (bytes[end] == '\n' && end > 0 && bytes[end - 1] == '\r') --end;
  }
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
