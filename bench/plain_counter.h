// The counting table the plain word counters share (lexomat_list_plain.cc,
// lexomat_list_plain_utf8.cc): an open-addressing hash table (FNV-1a,
// linear probing, doubled when half full) and its listing in byte order as
// "count<TAB>word" lines. Built by bench/lexomat_list.sh; not part of the
// toolkit.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace plain_counter {

struct Slot {
  std::uint64_t hash = 0;
  std::uint32_t offset = 0;  // into the texts
  std::uint32_t length = 0;  // 0: free
  std::uint64_t count = 0;
};

struct Counter {
  std::vector<Slot> slots = std::vector<Slot>(1 << 12);
  std::size_t used = 0;
  std::string texts;
};

inline std::uint64_t fnv1a(std::string_view w) {
  std::uint64_t h = 14695981039346656037ull;
  for (const unsigned char c : w) h = (h ^ c) * 1099511628211ull;
  return h;
}

inline void grow(Counter& c) {
  std::vector<Slot> bigger(2 * c.slots.size());
  const std::size_t mask = bigger.size() - 1;
  for (const Slot& s : c.slots) {
    if (s.length == 0) continue;
    std::size_t i = s.hash & mask;
    while (bigger[i].length != 0) i = (i + 1) & mask;
    bigger[i] = s;
  }
  c.slots.swap(bigger);
}

inline void count(Counter& c, std::string_view w) {
  const std::uint64_t h = fnv1a(w);
  const std::size_t mask = c.slots.size() - 1;
  for (std::size_t i = h & mask;; i = (i + 1) & mask) {
    Slot& s = c.slots[i];
    if (s.length == 0) {
      s = Slot{h, static_cast<std::uint32_t>(c.texts.size()), static_cast<std::uint32_t>(w.size()),
               1};
      c.texts.append(w);
      if (2 * ++c.used > c.slots.size()) grow(c);
      return;
    }
    if (s.hash == h && s.length == w.size() &&
        std::memcmp(c.texts.data() + s.offset, w.data(), w.size()) == 0) {
      ++s.count;
      return;
    }
  }
}

// Writes the words in byte order to standard output; 0, or 1 when the
// output could not be written.
inline int writeListing(const Counter& c) {
  std::vector<const Slot*> order;
  for (const Slot& s : c.slots)
    if (s.length != 0) order.push_back(&s);
  const auto text = [&c](const Slot* s) {
    return std::string_view(c.texts).substr(s->offset, s->length);
  };
  std::sort(order.begin(), order.end(),
            [&](const Slot* a, const Slot* b) { return text(a) < text(b); });
  std::string out;
  for (const Slot* s : order) {
    out += std::to_string(s->count);
    out += '\t';
    out += text(s);
    out += '\n';
  }
  return std::fwrite(out.data(), 1, out.size(), stdout) == out.size() && std::fflush(stdout) == 0
             ? 0
             : 1;
}

}  // namespace plain_counter
