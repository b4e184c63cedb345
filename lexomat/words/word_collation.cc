#include "lexomat/words/word_collation.h"

#include <unicode/coll.h>
#include <unicode/locid.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <span>

#include "base/cp437.h"
#include "base/utf8.h"
#include "lexomat/words/sample_sort.h"
#include "lexomat/words/thread_jobs.h"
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

// A word's sort key, placed in the arena of the block of words it is in. Its
// first sixteen bytes, as two numbers, decide most comparisons on their own.
// Left unset when made (the workers fill them side by side: a million of
// them would otherwise be cleared on one thread first).
struct Keyed {
  std::uint64_t prefix;   // bytes 0-7 of the key, big end first
  std::uint64_t prefix2;  // bytes 8-15
  int entry;
  // The key's place in KeyPlaces, with kLongKey when the two numbers do not
  // hold the whole key.
  std::uint32_t place;
};
constexpr std::uint32_t kLongKey = std::uint32_t{1} << 31;

// Where a key's bytes lie: read only when the first sixteen tie.
struct KeyPlace {
  std::size_t offset;
  std::uint32_t length;  // without the key's closing NUL
  std::uint32_t block;
};

// Bytes from..from+7 of a key as one number that orders as they do.
std::uint64_t prefixOf(const std::uint8_t* key, std::size_t length, std::size_t from) {
  std::uint64_t v = 0;
  for (std::size_t i = from; i < from + 8; ++i) v = v << 8 | (i < length ? key[i] : 0);
  return v;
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

// The means of making keys: a copy of the collator of its own (a
// collator's state is not shared between threads), rooms kept from word to
// word, and the arena the keys are placed in.
struct KeyMaker {
  std::unique_ptr<icu::Collator> collator;
  std::vector<std::uint8_t> key = std::vector<std::uint8_t>(64);
  std::u16string text;
  std::vector<std::uint8_t>* arena = nullptr;
};

// Makes the sort key of `entry`, the i-th word to sort, into k, its bytes
// placed in `maker`'s arena (that of block `block`) and where they lie in
// `place`; false when the collator gives none.
bool makeKey(KeyMaker& maker, std::uint32_t block, const WordTable& table, bool unicode, int entry,
             std::size_t i, Keyed& k, KeyPlace& place) {
  k.entry = entry;
  makeCollationText(maker.text, table.wordText[static_cast<std::size_t>(entry)], unicode);
  const auto length = static_cast<std::int32_t>(maker.text.size());
  std::vector<std::uint8_t>& key = maker.key;
  std::int32_t n = maker.collator->getSortKey(maker.text.data(), length, key.data(),
                                              static_cast<std::int32_t>(key.size()));
  if (n > static_cast<std::int32_t>(key.size())) {
    key.resize(static_cast<std::size_t>(n));
    n = maker.collator->getSortKey(maker.text.data(), length, key.data(), n);
  }
  if (n <= 0) return false;
  const auto size = static_cast<std::size_t>(n) - 1;  // the closing NUL left out
  std::vector<std::uint8_t>& arena = *maker.arena;
  place = {arena.size(), static_cast<std::uint32_t>(size), block};
  k.prefix = prefixOf(key.data(), size, 0);
  k.prefix2 = prefixOf(key.data(), size, 8);
  // Two keys whose sixteen zero-padded bytes are alike are the same key
  // when neither is longer, as a sort key holds no NUL before its end
  // (looked for all the same: a key with one is compared in full).
  const bool whole = size <= 16 && std::memchr(key.data(), 0, size) == nullptr;
  k.place = static_cast<std::uint32_t>(i) | (whole ? 0 : kLongKey);
  arena.insert(arena.end(), key.begin(), key.begin() + static_cast<std::ptrdiff_t>(size));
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

namespace {

// The dictionary order by sort keys, made and sorted on `threads`: each
// word's key made once, and most comparisons settled by its first sixteen
// bytes. Throws std::bad_alloc, leaving `entries` as they were, when the
// keys' room cannot be had.
bool sortByKeys(const icu::Collator& collator, const WordTable& table, bool unicode,
                std::vector<int>& entries, int threads, std::string* err) {
  const std::size_t n = entries.size();
  if (n >= kLongKey) throw std::bad_alloc();  // more words than a key's place can name
  const auto keyed = std::make_unique_for_overwrite<Keyed[]>(n);
  const auto places = std::make_unique_for_overwrite<KeyPlace[]>(n);

  const std::size_t workers =
      std::clamp<std::size_t>(static_cast<std::size_t>(threads > 0 ? threads : availableCores()), 1,
                              std::max<std::size_t>(1, n / 4096));
  // The keys are made a block of words at a time, each block's in an arena
  // of its own.
  constexpr std::size_t kBlock = 2048;
  constexpr std::size_t kPlaceAhead = 16;
  constexpr std::size_t kTextAhead = 8;
  const std::size_t blocks = (n + kBlock - 1) / kBlock;
  std::vector<std::vector<std::uint8_t>> arenas(blocks);
  const auto before = [&](const Keyed& a, const Keyed& b) {
    if (a.prefix != b.prefix) return a.prefix < b.prefix;
    if (a.prefix2 != b.prefix2) return a.prefix2 < b.prefix2;
    if (((a.place | b.place) & kLongKey) != 0) {
      const KeyPlace& pa = places[a.place & ~kLongKey];
      const KeyPlace& pb = places[b.place & ~kLongKey];
      const int c =
          std::memcmp(arenas[pa.block].data() + pa.offset, arenas[pb.block].data() + pb.offset,
                      std::min(pa.length, pb.length));
      if (c != 0) return c < 0;
      if (pa.length != pb.length) return pa.length < pb.length;
    }
    // Collated alike: byte order (and, for texts alike too, the entry).
    const std::string_view ta = table.wordText[static_cast<std::size_t>(a.entry)];
    const std::string_view tb = table.wordText[static_cast<std::size_t>(b.entry)];
    if (ta != tb) return ta < tb;
    return a.entry < b.entry;
  };

  std::atomic<bool> outOfMemory = false;
  std::atomic<bool> keyless = false;
  onThreads(static_cast<int>(workers), nullptr, blocks, [&](std::size_t b) {
    try {
      KeyMaker maker;
      maker.collator.reset(collator.clone());
      if (!maker.collator) throw std::bad_alloc();
      maker.arena = &arenas[b];
      maker.arena->reserve(kBlock * 24);
      const std::size_t end = std::min(n, (b + 1) * kBlock);
      for (std::size_t i = b * kBlock; i < end; ++i) {
        // The words to sort lie all over the pool (in the order they
        // first came, on one thread): those a little later are fetched
        // ahead, where each text lies first, then its characters.
        if (i + kPlaceAhead < end)
          table.wordText.prefetchPlace(static_cast<std::size_t>(entries[i + kPlaceAhead]));
        if (i + kTextAhead < end)
          table.wordText.prefetchText(static_cast<std::size_t>(entries[i + kTextAhead]));
        if (!makeKey(maker, static_cast<std::uint32_t>(b), table, unicode, entries[i], i, keyed[i],
                     places[i]))
          keyless = true;
      }
    } catch (const std::bad_alloc&) {
      outOfMemory = true;
    }
  });
  if (outOfMemory) throw std::bad_alloc();  // as any other shortage of memory
  if (keyless) {
    *err = "the collator could not make a sort key";
    return false;
  }

  if (workers == 1) {
    std::sort(keyed.get(), keyed.get() + n, before);
    for (std::size_t i = 0; i < n; ++i) entries[i] = keyed[i].entry;
    return true;
  }
  const auto sorted = std::make_unique_for_overwrite<Keyed[]>(n);
  sampleSort(std::span<const Keyed>(keyed.get(), n), std::span<Keyed>(sorted.get(), n),
             static_cast<int>(workers), nullptr, before);
  for (std::size_t i = 0; i < n; ++i) entries[i] = sorted[i].entry;
  return true;
}

// The same order with no room but two texts': the collator compares the
// words two at a time, on this thread, as the sort asks. Each comparison
// converts both texts and collates them from the start, so it is many
// times slower than the keys; ICU gives a key's order and a comparison's
// alike. Throws std::bad_alloc when even that cannot be had (entries then
// hold every entry, in no defined order).
void sortByComparison(const icu::Collator& collator, const WordTable& table, bool unicode,
                      std::vector<int>& entries) {
  std::u16string ta;
  std::u16string tb;
  const auto before = [&](int a, int b) {
    const std::string_view wa = table.wordText[static_cast<std::size_t>(a)];
    const std::string_view wb = table.wordText[static_cast<std::size_t>(b)];
    makeCollationText(ta, wa, unicode);
    makeCollationText(tb, wb, unicode);
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult c =
        collator.compare(ta.data(), static_cast<std::int32_t>(ta.size()), tb.data(),
                         static_cast<std::int32_t>(tb.size()), status);
    if (U_FAILURE(status)) throw std::bad_alloc();  // its only failure once opened
    if (c != UCOL_EQUAL) return c == UCOL_LESS;
    // Collated alike: byte order, as with the keys.
    if (wa != wb) return wa < wb;
    return a < b;
  };
  std::sort(entries.begin(), entries.end(), before);
}

}  // namespace

bool sortByDictionary(const WordTable& table, bool unicode, const std::string& locale,
                      std::vector<int>& entries, int threads, std::string* err) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Locale where =
      locale.empty() ? icu::Locale::getRoot() : icu::Locale::createCanonical(locale.c_str());
  const std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(where, status));
  // Memory running out is told as it is anywhere else, not as a locale
  // without a collation.
  if (status == U_MEMORY_ALLOCATION_ERROR) throw std::bad_alloc();
  if (U_FAILURE(status) || !collator) {
    *err = "cannot open the collation of locale '" + (locale.empty() ? "root" : locale) +
           "': " + u_errorName(status);
    return false;
  }
  try {
    return sortByKeys(*collator, table, unicode, entries, threads, err);
  } catch (const std::bad_alloc&) {
    // The keys' room could not be had (and is given back): the same order
    // without keys.
  }
  sortByComparison(*collator, table, unicode, entries);
  return true;
}

}  // namespace lexomat
