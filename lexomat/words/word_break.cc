#include "lexomat/words/word_break.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/utext.h>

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

void wordBoundaries(std::string_view text, std::vector<std::size_t>& bounds) {
  bounds.clear();
  // One UText for each thread, opened anew over each text: its room is
  // made at the first opening and given back when the thread ends.
  struct ThreadText {
    UText text = UTEXT_INITIALIZER;
    ThreadText() = default;
    ThreadText(const ThreadText&) = delete;
    ThreadText& operator=(const ThreadText&) = delete;
    ~ThreadText() { utext_close(&text); }
  };
  thread_local ThreadText thread;
  UText& utf8 = thread.text;
  UErrorCode status = U_ZERO_ERROR;
  utext_openUTF8(&utf8, text.data(), static_cast<int64_t>(text.size()), &status);
  if (U_FAILURE(status)) failed();
  icu::BreakIterator& it = iterator();
  // The iterator keeps its own shallow copy of the UText, pointing at the
  // text until it is given the next one.
  it.setText(&utf8, status);
  if (U_FAILURE(status)) failed();
  // The offsets are native ones: bytes of the UTF-8 text.
  for (int32_t b = it.first(); b != icu::BreakIterator::DONE; b = it.next())
    bounds.push_back(static_cast<std::size_t>(b));
}

}  // namespace lexomat
