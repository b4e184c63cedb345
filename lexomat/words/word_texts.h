// The texts of a word table's entries, all in one pool of bytes: a word
// costs its characters, four bytes before them for its entry number, and
// eight bytes for where they lie, in place of a std::string of 32 bytes
// (and a block of its own past 15 characters). Entry k reads as a
// std::string_view, valid until the next change. A text's place in the pool
// (placeOf) leads to its characters in one step and to its entry number
// beside them, so that an index holding places compares a stored word
// with one load (word_index.h).
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>
#include <utility>
#include <vector>

namespace lexomat {

// The first eight characters at `bytes` (`size` of them, 1..8, zero-padded),
// as prefixKey gives them, where eight bytes may be read from `bytes`.
inline std::uint64_t paddedKey(const char* bytes, std::size_t size) {
  std::uint64_t v;
  std::memcpy(&v, bytes, 8);
  if (size < 8) v &= (std::uint64_t{1} << (8 * size)) - 1;
  return __builtin_bswap64(v);
}

// The first eight characters of a word (zero-padded), big end first.
inline std::uint64_t prefixKey(std::string_view word) {
  const char* p = word.data();
  const std::size_t n = word.size();
  if constexpr (std::endian::native == std::endian::little) {
    // Loaded as a little-endian number, character i in byte i, then turned
    // round. Short words in two overlapping loads (or three bytes): no loop.
    std::uint64_t v = 0;
    if (n >= 8) {
      std::memcpy(&v, p, 8);
    } else if (n >= 4) {
      std::uint32_t head;
      std::uint32_t tail;
      std::memcpy(&head, p, 4);
      std::memcpy(&tail, p + n - 4, 4);
      v = head | std::uint64_t{tail} << (8 * (n - 4));
    } else if (n > 0) {
      v = std::uint64_t{static_cast<unsigned char>(p[0])} |
          std::uint64_t{static_cast<unsigned char>(p[n / 2])} << (8 * (n / 2)) |
          std::uint64_t{static_cast<unsigned char>(p[n - 1])} << (8 * (n - 1));
    }
    return __builtin_bswap64(v);
  } else {
    std::uint64_t key = 0;
    for (std::size_t i = 0; i < 8; ++i)
      key = key << 8 | (i < n ? static_cast<unsigned char>(p[i]) : 0);
    return key;
  }
}

// The bytes of a pool of texts, grown by realloc instead of a copy into a
// new block: the C library moves a large block by remapping its pages
// (mremap), so that growing the pool never holds it twice in memory, as a
// std::vector's growth does for a moment (on one thread, a million words'
// 11 MiB pool, doubled so, was a sixth of the reading's peak).
class PoolBytes {
 public:
  PoolBytes() = default;
  explicit PoolBytes(std::size_t size) { resize(size); }
  PoolBytes(const PoolBytes& other) {
    reserve(other.size_);
    if (other.size_ > 0) std::memcpy(data_, other.data_, other.size_);
    size_ = other.size_;
  }
  PoolBytes(PoolBytes&& other) noexcept
      : data_(std::exchange(other.data_, nullptr)),
        size_(std::exchange(other.size_, 0)),
        capacity_(std::exchange(other.capacity_, 0)) {}
  PoolBytes& operator=(PoolBytes other) noexcept {
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    std::swap(capacity_, other.capacity_);
    return *this;
  }
  ~PoolBytes() { std::free(data_); }

  char* data() { return data_; }
  const char* data() const { return data_; }
  std::size_t size() const { return size_; }
  std::size_t capacity() const { return capacity_; }

  // Room for `size` bytes; throws std::bad_alloc, leaving the bytes as
  // they were.
  void reserve(std::size_t size) {
    if (size <= capacity_) return;
    void* grown = std::realloc(data_, size);
    if (grown == nullptr) throw std::bad_alloc();
    data_ = static_cast<char*>(grown);
    capacity_ = size;
  }
  // `size` bytes, those added zero.
  void resize(std::size_t size) {
    reserve(size);
    if (size > size_) std::memset(data_ + size_, 0, size - size_);
    size_ = size;
  }
  // `size` bytes, all zero.
  void assignZeros(std::size_t size) {
    size_ = 0;
    resize(size);
  }

 private:
  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

class WordTexts {
 public:
  // Element 0 is there from the start, empty, as entries count from 1.
  WordTexts() : bytes_(kPad), spans_(1) {}

  // Eight bytes may be read past the end of any text, so that its last
  // characters are read in one load (paddedKey).
  static constexpr std::size_t kPad = 8;
  // Each text's entry number stands in the four bytes before it.
  static constexpr std::size_t kEntryBytes = 4;
  // The pool bytes a text of `length` characters takes.
  static constexpr std::size_t footprint(std::size_t length) { return kEntryBytes + length; }

  std::size_t size() const { return spans_.size(); }
  bool empty() const { return spans_.empty(); }

  // const, so that an assignment to it, which would change nothing, does
  // not compile: set() gives an entry another text.
  const std::string_view operator[](std::size_t k) const {
    return {bytes_.data() + spans_[k].start, spans_[k].length};
  }

  // Where entry k's text lies in the pool: never 0 (an entry number comes
  // first), valid until the text is given another that does not fit its
  // own place, or the pool is laid out anew.
  std::uint32_t placeOf(std::size_t k) const { return spans_[k].start; }
  // The characters at a place; eight bytes may be read past `length`.
  const char* charactersAt(std::uint32_t place) const { return bytes_.data() + place; }
  // The entry whose text lies at a place.
  std::uint32_t entryAt(std::uint32_t place) const {
    std::uint32_t entry;
    std::memcpy(&entry, bytes_.data() + place - kEntryBytes, kEntryBytes);
    return entry;
  }
  // Asks for where entry k's text lies, then for its characters, ahead of
  // their use (a reading by entries, as the listing's).
  void prefetchPlace(std::size_t k) const { __builtin_prefetch(spans_.data() + k); }
  void prefetchText(std::size_t k) const { __builtin_prefetch(bytes_.data() + spans_[k].start); }
  // Asks for the characters at a place ahead of their use.
  void prefetchAt(std::uint32_t place) const { __builtin_prefetch(bytes_.data() + place); }

  // Adds a text after the last. May throw std::bad_alloc (also past the
  // pool's 4 GiB), leaving the texts as they were.
  void push_back(std::string_view text) {
    reserveBytes(footprint(text.size()));
    spans_.push_back(
        {static_cast<std::uint32_t>(used_ + kEntryBytes), static_cast<std::uint32_t>(text.size())});
    append(spans_.size() - 1, text);
  }
  void emplace_back(std::string_view text) { push_back(text); }

  // Gives entry k another text: in its own place when it fits there, else
  // after the last.
  void set(std::size_t k, std::string_view text) {
    Span& span = spans_[k];
    if (text.size() <= span.length) {
      if (!text.empty()) std::memmove(bytes_.data() + span.start, text.data(), text.size());
      span.length = static_cast<std::uint32_t>(text.size());
      return;
    }
    reserveBytes(footprint(text.size()));
    const auto start = static_cast<std::uint32_t>(used_ + kEntryBytes);
    append(k, text);
    span = {start, static_cast<std::uint32_t>(text.size())};
  }

  // Entries up to `count`, the new ones empty.
  void resize(std::size_t count) { spans_.resize(count); }

  // Room for `entries` entries and `bytes` more pool bytes (footprint),
  // so that adding them allocates nothing.
  void reserve(std::size_t entries, std::size_t bytes = 0) {
    spans_.reserve(entries);
    reserveBytes(bytes);
  }

  // Room for one more entry of `length` characters, taken by doubling.
  void roomForOne(std::size_t length) {
    if (spans_.size() == spans_.capacity()) spans_.reserve(2 * spans_.size() + 16);
    reserveBytes(footprint(length));
  }

  // For a table laid out in one go (table_gather.h): `entries` entries,
  // element 0 among them, and `bytes` pool bytes, all to be placed; then
  // place() from any thread, each entry once, at the starts chosen, each
  // text taking its footprint from its start.
  void layOut(std::size_t entries, std::size_t bytes) {
    if (bytes > kMaxBytes) throw std::bad_alloc();
    spans_.assign(entries, Span{});
    bytes_.assignZeros(bytes + kPad);
    used_ = bytes;
  }
  // The pool bytes placed, once every entry is: `bytes` of them.
  void endLayOut(std::size_t bytes) {
    used_ = std::min(bytes, used_);
    bytes_.resize(used_ + kPad);
  }
  void place(std::size_t k, std::size_t start, std::string_view text) {
    writeEntry(start, k);
    if (!text.empty()) std::memcpy(bytes_.data() + start + kEntryBytes, text.data(), text.size());
    spans_[k] = {static_cast<std::uint32_t>(start + kEntryBytes),
                 static_cast<std::uint32_t>(text.size())};
  }

  // The pool bytes of every text, their entry numbers among them.
  std::size_t bytes() const { return used_; }

  friend bool operator==(const WordTexts& a, const WordTexts& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k)
      if (a[k] != b[k]) return false;
    return true;
  }

 private:
  struct Span {
    std::uint32_t start = 0;
    std::uint32_t length = 0;
  };
  // Starts are 32 bits: a pool of more is a shortage of memory.
  static constexpr std::size_t kMaxBytes = (std::size_t{1} << 32) - 1;

  void reserveBytes(std::size_t more) {
    if (more > kMaxBytes - used_) throw std::bad_alloc();
    if (bytes_.capacity() < used_ + more + kPad)
      bytes_.reserve(std::max(used_ + more + kPad, std::min(kMaxBytes, 2 * bytes_.capacity())));
  }
  void writeEntry(std::size_t at, std::size_t k) {
    const auto entry = static_cast<std::uint32_t>(k);
    std::memcpy(bytes_.data() + at, &entry, kEntryBytes);
  }
  // Entry k's number and text after the last; after reserveBytes:
  // allocates nothing. The pad after the text is what stood there before,
  // or zeros.
  void append(std::size_t k, std::string_view text) {
    bytes_.resize(used_ + footprint(text.size()) + kPad);
    writeEntry(used_, k);
    used_ += kEntryBytes;
    if (!text.empty()) std::memcpy(bytes_.data() + used_, text.data(), text.size());
    used_ += text.size();
  }

  PoolBytes bytes_;       // each text after its entry number, then kPad bytes
  std::size_t used_ = 0;  // the texts' bytes, their entry numbers among them
  std::vector<Span> spans_;
};

}  // namespace lexomat
