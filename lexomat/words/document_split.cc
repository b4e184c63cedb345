#include "lexomat/words/document_split.h"

#include <cstring>
#include <string>
#include <utility>

#include "lexomat/words/document_reader.h"
#include "lexomat/words/unicode_text.h"

namespace lexomat {

namespace {

constexpr char kCtrlZ = 26;
// How far back a split looks past empty lines for a line with
// characters; farther only means no split at this place.
constexpr std::size_t kLookBack = std::size_t{1} << 16;

inline bool endsLine(char c) { return c == '\r' || c == '\n'; }

// The bytes of bytes[from, to) without its NULs, as the reader puts a line
// together; a run between two NULs at a time.
std::string withoutNuls(const char* bytes, std::size_t from, std::size_t to) {
  std::string line;
  line.reserve(to - from);
  for (std::size_t i = from; i < to;) {
    const void* nul = std::memchr(bytes + i, '\0', to - i);
    const std::size_t stop =
        nul == nullptr ? to : static_cast<std::size_t>(static_cast<const char*>(nul) - bytes);
    line.append(bytes + i, stop - i);
    i = stop + 1;
  }
  return line;
}

bool holdsCtrlZ(const char* bytes, std::size_t from, std::size_t to) {
  return std::memchr(bytes + from, kCtrlZ, to - from) != nullptr;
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

// Where the line that ends right before `split` ends (before its CR, LF or
// CR LF): false when no line ends there, or `split` is between a CR and its LF.
bool lineEndsBefore(const char* bytes, std::size_t length, std::size_t split, std::size_t& end) {
  if (split == 0 || split > length) return false;
  end = split - 1;
  if (bytes[end] == '\r') return split < length && bytes[split] != '\n';
  if (bytes[end] != '\n') return false;
  if (end > 0 && bytes[end - 1] == '\r') --end;
  return true;
}

// The state at `split` from the last line with characters before it, found by
// `lastLine`(start, end, state): false for a line with no characters,
// which hands on what it met, so the line before it is looked at.
template <typename LastLine>
bool stateFromLinesBefore(const char* bytes, std::size_t length, std::size_t split, bool& known,
                          const LastLine& lastLine) {
  known = false;
  std::size_t end = 0;
  if (!lineEndsBefore(bytes, length, split, end)) return false;
  for (;;) {
    const std::size_t start = lineStart(bytes, end, kWindowBytes + 1);
    if (start == std::string::npos) return false;
    if (lastLine(start, end)) return known;
    // An empty line: look at the one before it, unless that is the part's
    // start or too far back.
    if (start == 0 || split - start > kLookBack) return false;
    end = start - 1;
    if (bytes[end] == '\n' && end > 0 && bytes[end - 1] == '\r') --end;
  }
}

template <typename StateAt>
std::size_t lastSplitBy(const char* bytes, std::size_t length, std::size_t after,
                        const StateAt& stateAt) {
  std::size_t split = length;
  // Tried at the last few line ends only: one of them nearly always does.
  for (int tries = 0; split > after && tries < 64; ++tries) {
    while (split > after && !endsLine(bytes[split - 1])) --split;
    if (split <= after) break;
    if (stateAt(split)) return split;
    --split;
  }
  return 0;
}

}  // namespace

bool stateAtSplit(const char* bytes, std::size_t length, std::size_t split,
                  const FastAccept& accept, FastExtraction& state) {
  bool known = false;
  return stateFromLinesBefore(bytes, length, split, known, [&](std::size_t start, std::size_t end) {
    if (holdsCtrlZ(bytes, start, end)) return true;  // not known
    const std::string line = withoutNuls(bytes, start, end);
    if (line.size() > kWindowBytes) return true;
    if (line.empty()) return false;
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
    known = true;
    return true;
  });
}

bool plainLineAtSplit(const char* bytes, std::size_t length, std::size_t split,
                      const PlainRules& rules, std::string& found) {
  bool known = false;
  return stateFromLinesBefore(bytes, length, split, known, [&](std::size_t start, std::size_t end) {
    // The line as the reader puts it together: NULs dropped, then (by
    // today's rules) cut again where U+0085, U+2028 or U+2029 end a line.
    if (!rules.unicode && holdsCtrlZ(bytes, start, end)) return true;  // not known
    std::string line = withoutNuls(bytes, start, end);
    if (rules.unicode) {
      std::size_t from = 0;  // where the last line with characters begins
      std::size_t to = 0;
      std::size_t begins = 0;
      char32_t ch;
      for (std::size_t at = 0; at < line.size();) {
        const std::size_t n = decodeAt(line, at, ch);
        if (isUnicodeLineEnd(ch)) {
          if (at > begins) {
            from = begins;
            to = at;
          }
          begins = at + n;
        }
        at += n;
      }
      if (line.size() > begins) {
        from = begins;
        to = line.size();
      }
      line = line.substr(from, to - from);
    }
    if (line.empty()) return false;
    if (line.size() >= kWindowBytes) return true;  // in windows: not known
    found = std::move(line);
    known = true;
    return true;
  });
}

bool plainStateAtSplit(const char* bytes, std::size_t length, std::size_t split,
                       const PlainRules& rules, FastExtraction& state) {
  std::string line;
  if (!plainLineAtSplit(bytes, length, split, rules, line)) return false;
  state = plainStateAfterLine(rules, line);
  return true;
}

std::size_t lastSplit(const char* bytes, std::size_t length, const FastAccept& accept,
                      FastExtraction& state, std::size_t after) {
  return lastSplitBy(bytes, length, after,
                     [&](std::size_t p) { return stateAtSplit(bytes, length, p, accept, state); });
}

std::size_t lastPlainSplit(const char* bytes, std::size_t length, const PlainRules& rules,
                           FastExtraction& state, std::size_t after) {
  return lastSplitBy(bytes, length, after, [&](std::size_t p) {
    return plainStateAtSplit(bytes, length, p, rules, state);
  });
}

std::size_t lastPlainSplitLine(const char* bytes, std::size_t length, const PlainRules& rules,
                               std::string& line, std::size_t after) {
  return lastSplitBy(bytes, length, after, [&](std::size_t p) {
    return plainLineAtSplit(bytes, length, p, rules, line);
  });
}

}  // namespace lexomat
