#include "lexomat/words/word_collation.h"

#include <unicode/coll.h>
#include <unicode/locid.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <thread>

#include "base/cp437.h"
#include "base/utf8.h"
#include "lexomat/words/threaded_reading.h"

namespace lexomat {

namespace {

void appendUtf16(std::u16string& out, char32_t ch) {
  if (ch < 0x10000) {
    out.push_back(static_cast<char16_t>(ch));
  } else {
    ch -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (ch >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (ch & 0x3FF)));
  }
}

// A word's sort key, placed in the arena of the worker that made it. The
// first eight bytes, as one number, decide most comparisons on their own.
struct Keyed {
  std::uint64_t prefix = 0;   // bytes 0-7 of the key, big end first
  std::uint64_t prefix2 = 0;  // bytes 8-15
  std::uint32_t worker = 0;
  std::uint32_t length = 0;  // without the key's closing NUL
  std::size_t offset = 0;
  int entry = 0;
};

// Bytes from..from+7 of a key as one number that orders as they do.
std::uint64_t prefixOf(const std::uint8_t* key, std::size_t length, std::size_t from) {
  std::uint64_t v = 0;
  for (std::size_t i = from; i < from + 8; ++i) v = v << 8 | (i < length ? key[i] : 0);
  return v;
}

// Runs fn(0) .. fn(n - 1) side by side, the last on this thread; false
// when one of them ran out of memory (every thread is joined first).
template <typename Fn>
bool onThreads(std::size_t n, const Fn& fn) {
  std::atomic<bool> failed = false;
  const auto run = [&fn, &failed](std::size_t i) {
    try {
      fn(i);
    } catch (const std::bad_alloc&) {
      failed = true;
    }
  };
  std::vector<std::thread> pool;
  for (std::size_t i = 0; i + 1 < n; ++i) pool.emplace_back(run, i);
  if (n > 0) run(n - 1);
  for (std::thread& t : pool) t.join();
  return !failed;
}

// collationText into `text`, whose room is kept from word to word.
void makeCollationText(std::u16string& text, std::string_view word, bool unicode) {
  text.clear();
  const auto* bytes = reinterpret_cast<const unsigned char*>(word.data());
  for (std::size_t i = 0; i < word.size();) {
    if (bytes[i] < 0x80) {
      text.push_back(bytes[i++]);
      continue;
    }
    char32_t ch = 0;
    const std::size_t length =
        unicode ? base::decodeUtf8(bytes + i, word.size() - i, ch).length : 0;
    if (length > 0) {
      appendUtf16(text, ch);
      i += length;
    } else {
      appendUtf16(text, base::cp437Glyph(bytes[i++]));
    }
  }
}

// Makes the keys of keyed[from, to) with its own copy of the collator
// (a collator's state is not shared between threads).
bool makeKeys(const icu::Collator& collator, const WordTable& table, bool unicode,
              std::vector<Keyed>& keyed, std::size_t from, std::size_t to, std::uint32_t worker,
              std::vector<std::uint8_t>& arena) {
  const std::unique_ptr<icu::Collator> own(collator.clone());
  if (!own) return false;
  std::vector<std::uint8_t> key(64);
  std::u16string text;
  for (std::size_t i = from; i < to; ++i) {
    Keyed& k = keyed[i];
    makeCollationText(text, table.wordText[static_cast<std::size_t>(k.entry)], unicode);
    const auto length = static_cast<std::int32_t>(text.size());
    std::int32_t n =
        own->getSortKey(text.data(), length, key.data(), static_cast<std::int32_t>(key.size()));
    if (n > static_cast<std::int32_t>(key.size())) {
      key.resize(static_cast<std::size_t>(n));
      n = own->getSortKey(text.data(), length, key.data(), n);
    }
    if (n <= 0) return false;
    const auto size = static_cast<std::size_t>(n) - 1;  // the closing NUL left out
    k.worker = worker;
    k.length = static_cast<std::uint32_t>(size);
    k.offset = arena.size();
    k.prefix = prefixOf(key.data(), size, 0);
    k.prefix2 = prefixOf(key.data(), size, 8);
    arena.insert(arena.end(), key.begin(), key.begin() + static_cast<std::ptrdiff_t>(size));
  }
  return true;
}

}  // namespace

std::string collationLocale(const char* lcAll, const char* lcCollate, const char* lang) {
  const char* name = nullptr;
  for (const char* value : {lcAll, lcCollate, lang}) {
    if (value != nullptr && *value != '\0') {
      name = value;
      break;
    }
  }
  if (name == nullptr) return {};
  std::string locale = name;
  // language_TERRITORY.codeset@modifier: the codeset says nothing of order.
  const std::size_t dot = locale.find('.');
  if (dot != std::string::npos) locale.erase(dot, locale.find('@', dot) - dot);
  if (locale == "C" || locale == "POSIX") return {};
  return locale;
}

std::string collationLocaleOfEnvironment() {
  return collationLocale(std::getenv("LC_ALL"), std::getenv("LC_COLLATE"), std::getenv("LANG"));
}

std::u16string collationText(std::string_view word, bool unicode) {
  std::u16string text;
  makeCollationText(text, word, unicode);
  return text;
}

bool sortByDictionary(const WordTable& table, bool unicode, const std::string& locale,
                      std::vector<int>& entries, int threads, std::string* err) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Locale where =
      locale.empty() ? icu::Locale::getRoot() : icu::Locale::createCanonical(locale.c_str());
  const std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(where, status));
  if (U_FAILURE(status) || !collator) {
    *err = "cannot open the collation of locale '" + (locale.empty() ? "root" : locale) +
           "': " + u_errorName(status);
    return false;
  }
  std::vector<Keyed> keyed(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) keyed[i].entry = entries[i];

  // Each worker makes the keys of its share and sorts them; the sorted
  // shares are then merged two by two, side by side.
  const std::size_t workers =
      std::clamp<std::size_t>(static_cast<std::size_t>(threads > 0 ? threads : availableCores()), 1,
                              std::max<std::size_t>(1, entries.size() / 4096));
  std::vector<std::vector<std::uint8_t>> arenas(workers);
  const auto before = [&](const Keyed& a, const Keyed& b) {
    if (a.prefix != b.prefix) return a.prefix < b.prefix;
    if (a.prefix2 != b.prefix2) return a.prefix2 < b.prefix2;
    if (a.length > 16 || b.length > 16) {
      const std::uint8_t* ka = arenas[a.worker].data() + a.offset;
      const std::uint8_t* kb = arenas[b.worker].data() + b.offset;
      const int c = std::memcmp(ka, kb, std::min(a.length, b.length));
      if (c != 0) return c < 0;
    }
    if (a.length != b.length) return a.length < b.length;
    // Collated alike: byte order (and, for texts alike too, the entry).
    const std::string_view ta = table.wordText[static_cast<std::size_t>(a.entry)];
    const std::string_view tb = table.wordText[static_cast<std::size_t>(b.entry)];
    if (ta != tb) return ta < tb;
    return a.entry < b.entry;
  };
  struct Run {
    std::size_t from, to;
  };
  std::vector<Run> runs(workers);
  const std::size_t share = (keyed.size() + workers - 1) / workers;
  for (std::size_t w = 0; w < workers; ++w) {
    runs[w].from = std::min(keyed.size(), w * share);
    runs[w].to = std::min(keyed.size(), runs[w].from + share);
  }
  std::vector<char> done(workers, 0);
  const bool sorted = onThreads(workers, [&](std::size_t w) {
    arenas[w].reserve((runs[w].to - runs[w].from) * 16);
    done[w] = makeKeys(*collator, table, unicode, keyed, runs[w].from, runs[w].to,
                       static_cast<std::uint32_t>(w), arenas[w]);
    const auto first = keyed.begin() + static_cast<std::ptrdiff_t>(runs[w].from);
    std::sort(first, first + static_cast<std::ptrdiff_t>(runs[w].to - runs[w].from), before);
  });
  if (!sorted) throw std::bad_alloc();  // as any other shortage of memory
  if (std::find(done.begin(), done.end(), 0) != done.end()) {
    *err = "the collator could not make a sort key";
    return false;
  }
  std::vector<Keyed> merged;
  if (runs.size() > 1) merged.resize(keyed.size());
  while (runs.size() > 1) {
    std::vector<Run> next((runs.size() + 1) / 2);
    // std::merge takes no memory of its own: nothing here can fail.
    onThreads(next.size(), [&](std::size_t i) {
      const Run& a = runs[2 * i];
      const Run b = 2 * i + 1 < runs.size() ? runs[2 * i + 1] : Run{a.to, a.to};
      const auto at = [](std::vector<Keyed>& v, std::size_t k) {
        return v.begin() + static_cast<std::ptrdiff_t>(k);
      };
      std::merge(at(keyed, a.from), at(keyed, a.to), at(keyed, b.from), at(keyed, b.to),
                 at(merged, a.from), before);
      next[i] = {a.from, b.to};
    });
    keyed.swap(merged);
    runs.swap(next);
  }
  for (std::size_t i = 0; i < entries.size(); ++i) entries[i] = keyed[i].entry;
  return true;
}

}  // namespace lexomat
