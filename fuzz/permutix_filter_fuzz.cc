// permutix's filter against the plain window it must agree with, over any
// input, search string, replacement, block size and read sizes.
//
// Input layout: five header bytes, then the search string, the replacement
// and the input. Header: [0] block size, [1] most bytes per read (0: as
// many as asked), [2] flags, [3] search length, [4] replacement length.
// Flag 1 keeps the portable search loops; flag 2 folds every byte of the
// strings and the input onto "ab" so that occurrences, partial ones and
// overlaps are dense (and "aa" meets runs of a); flag 8 folds them onto
// CR, LF and x, for dense line ends; flag 4 lengthens the search string by
// 256 bytes, past the length up to which held-back tails are trimmed; flag
// 16 empties the replacement, for the passes that only delete. Bits 32 to
// 128, read as a number, hide one instruction set from the choice of pass,
// so that every choice some processor makes is run.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "permutix/cpu_features.h"
#include "permutix/filter.h"
#include "window_reference.h"

namespace {

std::size_t blockSizeFor(std::uint8_t selector) {
  // Mostly tiny blocks, so every boundary position is met; blocks of a few
  // steps of 32, where the dense methods take over inside a block; blocks
  // of a few kilobytes, where they go on past the first batches of
  // occurrences; now and then one of the sizes the program uses.
  if (selector < 160) return 1 + selector % 40;
  if (selector < 232) return 33 + (selector - 160) * 4u;
  if (selector < 248) return 1024 + (selector - 232) * 320u;
  return selector % 2 == 0 ? 4096 : permutix::kDefaultBlockSize;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 5) return 0;
  const std::size_t blockSize = blockSizeFor(data[0]);
  const std::size_t chunk = data[1] % 17;
  const std::uint8_t flags = data[2];
  std::size_t searchLength = data[3] % 64 + ((flags & 4) ? 256 : 0);
  std::size_t replaceLength = (flags & 16) ? 0 : data[4] % 64;
  std::string rest(reinterpret_cast<const char*>(data) + 5, size - 5);
  if (flags & 2)
    for (char& c : rest) c = (static_cast<unsigned char>(c) & 1) ? 'b' : 'a';
  else if (flags & 8)
    for (char& c : rest) c = "\r\nx"[static_cast<unsigned char>(c) % 3];
  searchLength = std::min(searchLength, rest.size());
  replaceLength = std::min(replaceLength, rest.size() - searchLength);
  const std::string searchStr = rest.substr(0, searchLength);
  const std::string replaceStr = rest.substr(searchLength, replaceLength);
  const std::string_view input = std::string_view(rest).substr(searchLength + replaceLength);

  permutix::FilterSettings settings;
  settings.searchStr = searchStr;
  settings.replaceStr = replaceStr;
  settings.blockSize = blockSize;
  settings.allowVector = (flags & 1) == 0;

  using namespace permutix;
  constexpr CpuFeatures kHideable[] = {0, kAvx2, kBmi1, kBmi2, kLzcnt, kPopcnt, kAvx512Vbmi2, 0};
  const CpuFeatures shown = hideCpuFeatures(kHideable[flags >> 5]);
  const permutix::BufferFilterResult got = permutix::filterBuffer(input, settings, chunk);
  hideCpuFeatures(shown);
  const permutix::ReferenceResult want = fuzzing::windowReference(input, searchStr, replaceStr);
  FUZZ_CHECK(got.replaceTally == want.replaceTally);
  FUZZ_CHECK(got.output == want.output);
  return 0;
}
