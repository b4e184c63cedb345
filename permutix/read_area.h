// Where a filter's reads go: room for the bytes held back from the block
// before, then the block read, then bytes a pass may read past its end.
// Reads go to an address aligned for the kernel's copy, which is several
// times slower into an unaligned one; held-back bytes sit just before it.
#pragma once

#include <cstddef>
#include <vector>

#include "permutix/filter_streams.h"

namespace permutix {

struct ReadArea {
  std::vector<char> storage;
  char* readAt = nullptr;  // where each read goes
  size_t blockSize = 0;    // the most one read asks for
  size_t heldBack = 0;     // bytes just before `readAt` carried over
  // The errno of the read that failed, kept until the run's end tells it.
  int readError = 0;
};

// An area for reads of `blockSize` bytes (from 1 to kMaxBlockSize; values
// outside are taken as the nearest), held-back tails of up to `mostHeld`
// bytes, and `slack` bytes past a block's end.
ReadArea makeReadArea(size_t blockSize, size_t mostHeld, size_t slack);

// The held-back bytes and what one read added after them.
struct ReadBlock {
  char* bytes = nullptr;
  size_t length = 0;
  bool atEnd = false;  // the input ended, or reading failed: nothing follows
};

// Reads the next block, resuming after interruptions. Returns false when
// reading failed, its errno in readError; the block is then the held-back
// bytes alone, at its end, as it is when the input ends.
bool readBlock(ReadArea& area, const FilterStreams& streams, ReadBlock* block);

// Keeps bytes[from, length) of the last block for the next one, in front of
// what the next read brings.
void holdBack(ReadArea& area, const ReadBlock& block, size_t from);

}  // namespace permutix
