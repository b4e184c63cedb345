// The texts of a word table's entries, all in one pool of bytes: a word
// costs its characters and eight bytes for where they lie, in place of a
// std::string of 32 bytes (and a block of its own past 15 characters).
// Entry k reads as a std::string_view, valid until the next change.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <string_view>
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

class WordTexts {
 public:
  // Element 0 is there from the start, empty, as entries count from 1.
  WordTexts() : bytes_(kPad), spans_(1) {}

  // Eight bytes may be read past the end of any text, so that its last
  // characters are read in one load (paddedKey).
  static constexpr std::size_t kPad = 8;

  std::size_t size() const { return spans_.size(); }
  bool empty() const { return spans_.empty(); }

  // const, so that an assignment to it, which would change nothing, does
  // not compile: set() gives an entry another text.
  const std::string_view operator[](std::size_t k) const {
    return {bytes_.data() + spans_[k].start, spans_[k].length};
  }

  // Asks for where entry k's text lies, then for its characters, ahead of
  // their use.
  void prefetchPlace(std::size_t k) const { __builtin_prefetch(spans_.data() + k); }
  void prefetchText(std::size_t k) const { __builtin_prefetch(bytes_.data() + spans_[k].start); }

  // Adds a text after the last. May throw std::bad_alloc (also past the
  // pool's 4 GiB), leaving the texts as they were.
  void push_back(std::string_view text) {
    reserveBytes(text.size());
    spans_.push_back({static_cast<std::uint32_t>(used_), static_cast<std::uint32_t>(text.size())});
    append(text);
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
    reserveBytes(text.size());
    const std::uint32_t start = static_cast<std::uint32_t>(used_);
    append(text);
    span = {start, static_cast<std::uint32_t>(text.size())};
  }

  // Entries up to `count`, the new ones empty.
  void resize(std::size_t count) { spans_.resize(count); }

  // Room for `entries` entries and `bytes` more characters, so that adding
  // them allocates nothing.
  void reserve(std::size_t entries, std::size_t bytes = 0) {
    spans_.reserve(entries);
    reserveBytes(bytes);
  }

  // Room for one more entry of `length` characters, taken by doubling.
  void roomForOne(std::size_t length) {
    if (spans_.size() == spans_.capacity()) spans_.reserve(2 * spans_.size() + 16);
    reserveBytes(length);
  }

  // For a table laid out in one go (table_gather.h): `entries` entries,
  // element 0 among them, and `bytes` characters, all to be placed; then
  // place() from any thread, each entry once, at the starts chosen.
  void layOut(std::size_t entries, std::size_t bytes) {
    if (bytes > kMaxBytes) throw std::bad_alloc();
    spans_.assign(entries, Span{});
    bytes_.assign(bytes + kPad, 0);
    used_ = bytes;
  }
  // The characters placed, once every entry is: `bytes` of them.
  void endLayOut(std::size_t bytes) {
    used_ = std::min(bytes, used_);
    bytes_.resize(used_ + kPad);
  }
  void place(std::size_t k, std::size_t start, std::string_view text) {
    if (!text.empty()) std::memcpy(bytes_.data() + start, text.data(), text.size());
    spans_[k] = {static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(text.size())};
  }

  // The characters of every text.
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
  // After reserveBytes: allocates nothing. The pad after the text is what
  // stood there before, or zeros.
  void append(std::string_view text) {
    bytes_.resize(used_ + text.size() + kPad);
    if (!text.empty()) std::memcpy(bytes_.data() + used_, text.data(), text.size());
    used_ += text.size();
  }

  std::vector<char> bytes_;  // the texts, then kPad bytes
  std::size_t used_ = 0;     // the texts' bytes
  std::vector<Span> spans_;
};

}  // namespace lexomat
