#include "lexomat/words/word_break.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/utext.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <memory>
#include <new>

#include "lexomat/words/unicode_text.h"

namespace lexomat {

namespace {

bool isUnspacedLetter(char32_t ch) {
  // Every letter of those scripts lies beyond U+0DFF (Thai begins at
  // U+0E00): a smaller character needs no lookup.
  if (ch < 0xE00 || ch == kInvalidByte) return false;
  const auto c = static_cast<UChar32>(ch);
  if (!u_isalpha(c)) return false;
  for (const UScriptCode script : {USCRIPT_HAN, USCRIPT_HIRAGANA, USCRIPT_KATAKANA, USCRIPT_THAI,
                                   USCRIPT_LAO, USCRIPT_KHMER, USCRIPT_MYANMAR})
    if (uscript_hasScript(c, script)) return true;
  return false;
}

[[noreturn]] void failed() { throw std::bad_alloc(); }

// One word break iterator for each thread that reads, made when first
// needed (making one loads its rules and dictionaries' index).
icu::BreakIterator& iterator() {
  thread_local std::unique_ptr<icu::BreakIterator> it;
  if (!it) {
    UErrorCode status = U_ZERO_ERROR;
    it.reset(icu::BreakIterator::createWordInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status) || !it) failed();
  }
  return *it;
}

// A UText kept by a thread from one text to the next.
struct ThreadText {
  UText text = UTEXT_INITIALIZER;
  ThreadText() = default;
  ThreadText(const ThreadText&) = delete;
  ThreadText& operator=(const ThreadText&) = delete;
  ~ThreadText() { utext_close(&text); }
};

// A token in UTF-16, and the byte of the UTF-8 token where each unit
// begins (one more: its end).
struct Utf16Room : ThreadText {
  std::vector<UChar> units;
  std::vector<std::uint32_t> starts;
};

// The boundaries the thread's iterator finds over `text`, each taken to
// a byte offset by `toByte`.
template <typename ToByte>
void collect(UText& text, const ToByte& toByte, std::vector<std::size_t>& bounds) {
  UErrorCode status = U_ZERO_ERROR;
  icu::BreakIterator& it = iterator();
  // The iterator keeps its own shallow copy of the UText, pointing at the
  // text until it is given the next one.
  it.setText(&text, status);
  if (U_FAILURE(status)) failed();
  for (int32_t b = it.first(); b != icu::BreakIterator::DONE; b = it.next())
    bounds.push_back(toByte(b));
}

}  // namespace

bool holdsUnspacedLetterFrom(std::string_view text, std::size_t at) {
  char32_t ch;
  while (at < text.size()) {
    const std::size_t n = decodeAt(text, at, ch);
    if (isUnspacedLetter(ch)) return true;
    at += n;
  }
  return false;
}

void wordBoundariesInPlace(std::string_view text, std::vector<std::size_t>& bounds) {
  bounds.clear();
  // One UText for each thread, opened anew over each text: its room is
  // made at the first opening and given back when the thread ends.
  thread_local ThreadText thread;
  UText& utf8 = thread.text;
  UErrorCode status = U_ZERO_ERROR;
  utext_openUTF8(&utf8, text.data(), static_cast<int64_t>(text.size()), &status);
  if (U_FAILURE(status)) failed();
  // The offsets are native ones: bytes of the UTF-8 text.
  collect(
      utf8, [](int32_t b) { return static_cast<std::size_t>(b); }, bounds);
}

void wordBoundaries(std::string_view text, std::vector<std::size_t>& bounds) {
  // ICU's dictionaries move about the text by native offsets, which over
  // UTF-8 it finds anew in a chunk of UTF-16 each time: the token is
  // turned into UTF-16 once, as ICU turns it (an ill-formed sequence
  // becomes one U+FFFD), with the byte where each unit begins, and the
  // boundaries found there are taken back to bytes. A token too long for
  // that room (scarcely ever one) is broken in place.
  constexpr std::size_t kCopiedBytes = std::size_t{1} << 16;
  if (text.size() > kCopiedBytes) {
    wordBoundariesInPlace(text, bounds);
    return;
  }
  bounds.clear();
  thread_local Utf16Room room;
  room.units.clear();
  room.starts.clear();
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  for (int32_t at = 0; at < length;) {
    const int32_t start = at;
    UChar32 c;
    U8_NEXT_OR_FFFD(bytes, at, length, c);
    if (U_IS_BMP(c)) {
      room.units.push_back(static_cast<UChar>(c));
      room.starts.push_back(static_cast<std::uint32_t>(start));
    } else {
      room.units.push_back(U16_LEAD(c));
      room.units.push_back(U16_TRAIL(c));
      room.starts.push_back(static_cast<std::uint32_t>(start));
      room.starts.push_back(static_cast<std::uint32_t>(start));
    }
  }
  room.starts.push_back(static_cast<std::uint32_t>(length));
  UErrorCode status = U_ZERO_ERROR;
  utext_openUChars(&room.text, room.units.data(), static_cast<int64_t>(room.units.size()), &status);
  if (U_FAILURE(status)) failed();
  collect(
      room.text, [&](int32_t b) { return std::size_t{room.starts[static_cast<std::size_t>(b)]}; },
      bounds);
}

}  // namespace lexomat
