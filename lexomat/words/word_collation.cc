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

// A word's sort key, placed in the arena of the worker that made it. Its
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
  std::uint32_t worker;
};

// Bytes from..from+7 of a key as one number that orders as they do.
std::uint64_t prefixOf(const std::uint8_t* key, std::size_t length, std::size_t from) {
  std::uint64_t v = 0;
  for (std::size_t i = from; i < from + 8; ++i) v = v << 8 | (i < length ? key[i] : 0);
  return v;
}

// Runs work(0) .. work(count - 1) side by side, the last on this thread.
// The workers take their jobs from counters they share, so a thread that
// cannot be started leaves its jobs to the others: the result is the same
// on however many run. False when one of them ran out of memory (every
// thread is joined first).
template <typename Fn>
bool onThreads(std::size_t count, const Fn& work) {
  std::atomic<bool> failed = false;
  const auto run = [&work, &failed](std::size_t w) {
    try {
      work(w);
    } catch (const std::bad_alloc&) {
      failed = true;
    }
  };
  std::vector<std::thread> pool;
  try {
    pool.reserve(count);
    for (std::size_t w = 0; w + 1 < count; ++w) pool.emplace_back(run, w);
  } catch (const std::exception&) {
    // No more threads to be had (std::system_error, std::bad_alloc): those
    // started and this one do the jobs.
  }
  if (count > 0) run(count - 1);
  for (std::thread& t : pool) t.join();
  return !failed;
}

// Job numbers 0, 1, 2, ... handed out to whichever worker asks first.
class Jobs {
 public:
  explicit Jobs(std::size_t count) : count_(count) {}
  template <typename Fn>
  void each(const Fn& job) {
    for (std::size_t j = next_++; j < count_; j = next_++) job(j);
  }

 private:
  std::size_t count_;
  std::atomic<std::size_t> next_ = 0;
};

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

// One worker's means of making keys: its own copy of the collator (a
// collator's state is not shared between threads), its rooms kept from
// word to word, and the arena its keys are placed in.
struct KeyMaker {
  std::unique_ptr<icu::Collator> collator;
  std::vector<std::uint8_t> key = std::vector<std::uint8_t>(64);
  std::u16string text;
  std::vector<std::uint8_t> arena;
};

// Makes the sort key of `entry`, the i-th word to sort, into k, its bytes
// placed in `maker`'s arena and where they lie in `place`; false when the
// collator gives none.
bool makeKey(KeyMaker& maker, std::uint32_t worker, const WordTable& table, bool unicode, int entry,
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
  place = {maker.arena.size(), static_cast<std::uint32_t>(size), worker};
  k.prefix = prefixOf(key.data(), size, 0);
  k.prefix2 = prefixOf(key.data(), size, 8);
  // Two keys whose sixteen zero-padded bytes are alike are the same key
  // when neither is longer, as a sort key holds no NUL before its end
  // (looked for all the same: a key with one is compared in full).
  const bool whole = size <= 16 && std::memchr(key.data(), 0, size) == nullptr;
  k.place = static_cast<std::uint32_t>(i) | (whole ? 0 : kLongKey);
  maker.arena.insert(maker.arena.end(), key.begin(),
                     key.begin() + static_cast<std::ptrdiff_t>(size));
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
  // Memory running out is told as it is anywhere else, not as a locale
  // without a collation.
  if (status == U_MEMORY_ALLOCATION_ERROR) throw std::bad_alloc();
  if (U_FAILURE(status) || !collator) {
    *err = "cannot open the collation of locale '" + (locale.empty() ? "root" : locale) +
           "': " + u_errorName(status);
    return false;
  }
  const std::size_t n = entries.size();
  if (n >= kLongKey) throw std::bad_alloc();  // more words than a key's place can name
  const auto keyed = std::make_unique_for_overwrite<Keyed[]>(n);
  const auto places = std::make_unique_for_overwrite<KeyPlace[]>(n);

  const std::size_t workers =
      std::clamp<std::size_t>(static_cast<std::size_t>(threads > 0 ? threads : availableCores()), 1,
                              std::max<std::size_t>(1, n / 4096));
  std::vector<KeyMaker> makers(workers);
  const auto before = [&](const Keyed& a, const Keyed& b) {
    if (a.prefix != b.prefix) return a.prefix < b.prefix;
    if (a.prefix2 != b.prefix2) return a.prefix2 < b.prefix2;
    if (((a.place | b.place) & kLongKey) != 0) {
      const KeyPlace& pa = places[a.place & ~kLongKey];
      const KeyPlace& pb = places[b.place & ~kLongKey];
      const int c =
          std::memcmp(makers[pa.worker].arena.data() + pa.offset,
                      makers[pb.worker].arena.data() + pb.offset, std::min(pa.length, pb.length));
      if (c != 0) return c < 0;
      if (pa.length != pb.length) return pa.length < pb.length;
    }
    // Collated alike: byte order (and, for texts alike too, the entry).
    const std::string_view ta = table.wordText[static_cast<std::size_t>(a.entry)];
    const std::string_view tb = table.wordText[static_cast<std::size_t>(b.entry)];
    if (ta != tb) return ta < tb;
    return a.entry < b.entry;
  };

  // The keys, made by the workers a block of words at a time.
  constexpr std::size_t kBlock = 2048;
  constexpr std::size_t kPlaceAhead = 16;
  constexpr std::size_t kTextAhead = 8;
  const std::size_t blocks = (n + kBlock - 1) / kBlock;
  std::atomic<bool> keyless = false;
  Jobs keyJobs(blocks);
  const bool made = onThreads(workers, [&](std::size_t w) {
    KeyMaker& maker = makers[w];
    maker.collator.reset(collator->clone());
    if (!maker.collator) throw std::bad_alloc();
    maker.arena.reserve(n / workers * 24);
    keyJobs.each([&](std::size_t b) {
      const std::size_t end = std::min(n, (b + 1) * kBlock);
      for (std::size_t i = b * kBlock; i < end; ++i) {
        // The words to sort lie all over the pool (in the order they
        // first came, on one thread): those a little later are fetched
        // ahead, where each text lies first, then its characters.
        if (i + kPlaceAhead < end)
          table.wordText.prefetchPlace(static_cast<std::size_t>(entries[i + kPlaceAhead]));
        if (i + kTextAhead < end)
          table.wordText.prefetchText(static_cast<std::size_t>(entries[i + kTextAhead]));
        if (!makeKey(maker, static_cast<std::uint32_t>(w), table, unicode, entries[i], i, keyed[i],
                     places[i]))
          keyless = true;
      }
    });
  });
  if (!made) throw std::bad_alloc();  // as any other shortage of memory
  if (keyless) {
    *err = "the collator could not make a sort key";
    return false;
  }

  if (workers == 1) {
    std::sort(keyed.get(), keyed.get() + n, before);
    for (std::size_t i = 0; i < n; ++i) entries[i] = keyed[i].entry;
    return true;
  }
  // A sample sort: splitters taken from a sorted sample cut the keys into
  // buckets of about equal size, each bucket holding every key between two
  // splitters; the keys are moved to their bucket's place, and the
  // buckets sorted side by side. The order is a total one (no two keys
  // compare alike), so the buckets and the splitters change nothing of it.
  const std::size_t buckets = std::min<std::size_t>(4 * workers, 1024);
  const std::size_t samples = std::min(n, buckets * 32);
  std::vector<Keyed> sample(samples);
  for (std::size_t s = 0; s < samples; ++s) sample[s] = keyed[s * n / samples];
  std::sort(sample.begin(), sample.end(), before);
  std::vector<Keyed> splitters(buckets - 1);
  for (std::size_t b = 1; b < buckets; ++b) splitters[b - 1] = sample[b * samples / buckets];

  // Each block's keys counted by bucket, then given their places block by
  // block: the keys of a bucket lie in the order of their blocks.
  const auto bucketOf = std::make_unique_for_overwrite<std::uint16_t[]>(n);
  std::vector<std::size_t> at(blocks * buckets, 0);
  Jobs countJobs(blocks);
  onThreads(workers, [&](std::size_t) {
    countJobs.each([&](std::size_t b) {
      for (std::size_t i = b * kBlock; i < std::min(n, (b + 1) * kBlock); ++i) {
        const auto to = static_cast<std::size_t>(
            std::upper_bound(splitters.begin(), splitters.end(), keyed[i], before) -
            splitters.begin());
        bucketOf[i] = static_cast<std::uint16_t>(to);
        ++at[b * buckets + to];
      }
    });
  });
  std::vector<std::size_t> bucketStart(buckets + 1, 0);
  std::size_t placed = 0;
  for (std::size_t to = 0; to < buckets; ++to) {
    bucketStart[to] = placed;
    for (std::size_t b = 0; b < blocks; ++b) {
      const std::size_t count = at[b * buckets + to];
      at[b * buckets + to] = placed;
      placed += count;
    }
  }
  bucketStart[buckets] = placed;
  const auto moved = std::make_unique_for_overwrite<Keyed[]>(n);
  Jobs moveJobs(blocks);
  // std::sort and the moves take no memory of their own, and a thread that
  // cannot start leaves its jobs to the others: nothing past here can fail.
  onThreads(workers, [&](std::size_t) {
    moveJobs.each([&](std::size_t b) {
      for (std::size_t i = b * kBlock; i < std::min(n, (b + 1) * kBlock); ++i)
        moved[at[b * buckets + bucketOf[i]]++] = keyed[i];
    });
  });
  Jobs sortJobs(buckets);
  onThreads(workers, [&](std::size_t) {
    sortJobs.each([&](std::size_t to) {
      std::sort(moved.get() + bucketStart[to], moved.get() + bucketStart[to + 1], before);
      for (std::size_t i = bucketStart[to]; i < bucketStart[to + 1]; ++i)
        entries[i] = moved[i].entry;
    });
  });
  return true;
}

}  // namespace lexomat
