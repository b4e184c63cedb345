// permutix's pairs filter against the plain reference that tries every pair
// at every position, over any input, pairs, block size and read sizes.
//
// Input layout: four header bytes, then two length bytes for each pair, then
// the strings of the pairs one after another, then the input. Header: [0]
// block size, [1] most bytes per read (0: as many as asked), [2] flags, [3]
// the number of pairs (1 to 16). A pair's length bytes give its search and
// replacement lengths, modulo 12 (flag 4: modulo 40, past the eight bytes a
// candidate is first compared on). Flag 2 folds every byte onto "ab", flag 8
// onto CR, LF and x, so occurrences crowd, share first bytes and prefixes,
// and cross block ends; without either, the pairs' first bytes are many
// (more than the vector compares take). Flag 64 keeps the search strings
// to three bytes and the replacements to twelve, where the output of dense
// stretches is made from the marks at once. Flag 16 runs the portable
// passes, flag 32 those without AVX-512, flag 128 those without AVX-512
// VBMI.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzz_check.h"
#include "permutix/cpu_features.h"
#include "permutix/pairs_filter.h"
#include "window_reference.h"

namespace {

std::size_t blockSizeFor(std::uint8_t selector) {
  // Mostly tiny blocks, so every boundary position is met; now and then
  // blocks of kilobytes, where the staging buffer fills and is written.
  if (selector < 200) return 1 + selector % 48;
  if (selector < 250) return 64 + (selector - 200) * 80u;
  return permutix::kDefaultBlockSize;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const std::size_t blockSize = blockSizeFor(data[0]);
  const std::size_t chunk = data[1] % 17;
  const std::uint8_t flags = data[2];
  const std::size_t pairCount = 1 + data[3] % 16;
  if (size < 4 + 2 * pairCount) return 0;
  const std::size_t modulus = (flags & 4) ? 40 : 12;
  const std::size_t searchModulus = (flags & 64) ? 4 : modulus;
  const std::size_t replaceModulus = (flags & 64) ? 13 : modulus;
  std::string rest(reinterpret_cast<const char*>(data) + 4 + 2 * pairCount,
                   size - 4 - 2 * pairCount);
  if (flags & 2)
    for (char& c : rest) c = (static_cast<unsigned char>(c) & 1) ? 'b' : 'a';
  else if (flags & 8)
    for (char& c : rest) c = "\r\nx"[static_cast<unsigned char>(c) % 3];

  std::vector<std::pair<std::string, std::string>> pairs;
  std::size_t at = 0;
  for (std::size_t i = 0; i < pairCount; ++i) {
    const std::size_t searchLength =
        std::min<std::size_t>(data[4 + 2 * i] % searchModulus, rest.size() - at);
    std::string search = rest.substr(at, searchLength);
    at += searchLength;
    const std::size_t replaceLength =
        std::min<std::size_t>(data[5 + 2 * i] % replaceModulus, rest.size() - at);
    pairs.emplace_back(std::move(search), rest.substr(at, replaceLength));
    at += replaceLength;
  }
  const std::string_view input = std::string_view(rest).substr(at);

  std::vector<permutix::SearchPair> searchPairs;
  for (const auto& [search, replace] : pairs) searchPairs.push_back({search, replace});
  permutix::PairsSettings settings;
  settings.pairs = searchPairs;
  settings.blockSize = blockSize;
  settings.allowVector = (flags & 16) == 0;

  permutix::hideCpuFeatures(((flags & 32) ? permutix::kAvx512Vbmi2 : 0) |
                            ((flags & 128) ? permutix::kAvx512Vbmi : 0));
  const permutix::BufferFilterResult got = permutix::filterPairsBuffer(input, settings, chunk);
  permutix::hideCpuFeatures(0);
  const permutix::ReferenceResult want = fuzzing::pairsReference(input, pairs);
  FUZZ_CHECK(got.replaceTally == want.replaceTally);
  FUZZ_CHECK(got.output == want.output);
  return 0;
}
