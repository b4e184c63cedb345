#include "permutix/read_area.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "permutix/filter.h"

namespace permutix {

namespace {

constexpr size_t kReadAlignment = 64;

size_t roundUpToAlignment(size_t size) {
  return (size + kReadAlignment - 1) / kReadAlignment * kReadAlignment;
}

}  // namespace

ReadArea makeReadArea(size_t blockSize, size_t mostHeld, size_t slack) {
  ReadArea area;
  area.blockSize = std::clamp<size_t>(blockSize, 1, kMaxBlockSize);
  const size_t holdRoom = roundUpToAlignment(mostHeld);
  area.storage.resize(kReadAlignment + holdRoom + area.blockSize + slack);
  char* base = area.storage.data();
  base += (kReadAlignment - reinterpret_cast<uintptr_t>(base) % kReadAlignment) % kReadAlignment;
  area.readAt = base + holdRoom;
  return area;
}

bool readBlock(ReadArea& area, const FilterStreams& streams, ReadBlock* block, int* error) {
  ssize_t got;
  do {
    got = streams.readInput(area.readAt, area.blockSize);
  } while (got < 0 && errno == EINTR);
  block->bytes = area.readAt - area.heldBack;
  block->length = area.heldBack + (got > 0 ? static_cast<size_t>(got) : 0);
  block->atEnd = got <= 0;
  if (got >= 0) return true;
  *error = errno != 0 ? errno : EIO;
  return false;
}

void holdBack(ReadArea& area, const ReadBlock& block, size_t from) {
  area.heldBack = block.length - from;
  std::memmove(area.readAt - area.heldBack, block.bytes + from, area.heldBack);
}

}  // namespace permutix
