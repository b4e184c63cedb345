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

bool readBlock(ReadArea& area, const FilterStreams& streams, ReadBlock* block) {
  size_t got = 0;
  bool read;
  int readError = 0;
  do {
    read = streams.readInput(area.readAt, area.blockSize, &got, &readError);
  } while (!read && readError == EINTR);
  if (!read) got = 0;
  block->bytes = area.readAt - area.heldBack;
  block->length = area.heldBack + got;
  block->atEnd = got == 0;
  if (read) return true;
  area.readError = readError != 0 ? readError : EIO;
  return false;
}

void holdBack(ReadArea& area, const ReadBlock& block, size_t from) {
  area.heldBack = block.length - from;
  std::memmove(area.readAt - area.heldBack, block.bytes + from, area.heldBack);
}

}  // namespace permutix
