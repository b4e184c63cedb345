#include "lexomat/listing/list_output.h"

#include "base/io.h"

namespace lexomat {

namespace {

// Large enough that writing costs next to nothing per line.
constexpr std::size_t kWriteSize = 1 << 20;

}  // namespace

bool flushOutput(OutputStream& out) {
  if (out.error != 0) return false;
  // A descriptor left non-blocking by whoever opened it is waited on.
  int error = 0;
  if (!base::writeAll(out.fd, out.pending, &error)) out.error = error;
  out.pending.clear();
  return out.error == 0;
}

bool putText(OutputStream& out, std::string_view text) {
  if (out.error != 0) return false;
  out.pending.append(text);
  return out.pending.size() < kWriteSize || flushOutput(out);
}

bool writeListing(OutputStream& out, const WordTable& table) {
  const auto first = table.alphaOrder.begin() + 1;
  return writeEntries(out, table, std::vector<int>(first, first + table.uniqueWords),
                      ListFormat::tsv, false);
}

bool writeEntries(OutputStream& out, const WordTable& table, const std::vector<int>& entries,
                  ListFormat format, bool visible) {
  if (!putText(out, listingStart(format))) return false;
  // The entries lie in the order their words first came, the texts in a
  // pool apart: those listed a little later are fetched ahead, where each
  // text lies first (and its frequency), then its characters.
  constexpr std::size_t kPlaceAhead = 16;
  constexpr std::size_t kTextAhead = 8;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (i + kPlaceAhead < entries.size()) {
      const auto ahead = static_cast<std::size_t>(entries[i + kPlaceAhead]);
      table.wordText.prefetchPlace(ahead);
      __builtin_prefetch(table.wordFreq.data() + ahead);
    }
    if (i + kTextAhead < entries.size())
      table.wordText.prefetchText(static_cast<std::size_t>(entries[i + kTextAhead]));
    const auto k = static_cast<std::size_t>(entries[i]);
    appendListingLine(out.pending, format, table.wordFreq[k], table.wordText[k], visible);
    if (out.pending.size() >= kWriteSize && !flushOutput(out)) return false;
  }
  return out.error == 0;
}

}  // namespace lexomat
