// The floor under permutix's sparse workloads: standard input read in
// blocks of permutix's size, each block given the least pass its workload
// needs and written out. No search, no held-back bytes, no gathering: what
// any read()-based filter of that block size pays for the kernel's copy and
// one pass over the bytes it copied.
//   permutix_floor copy          nothing but the reads and writes
//   permutix_floor scan BYTE     every byte compared with BYTE (a search
//                                for a rare byte finds none, so no more)
//   permutix_floor map FROM TO   FROM turned into TO in place, hits counted
//   permutix_floor count ABC     the places where the three bytes ABC
//                                stand, counted
// The count (hits, places) goes to standard error.
// Built by bench/permutix.sh; not part of the toolkit.
#include <immintrin.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

constexpr std::size_t kBlock = 256 * 1024;  // permutix's read size
constexpr std::size_t kSlack = 64;          // the count reads two bytes past a block

using Vector = __m256i;

__attribute__((target("avx2"))) Vector at(const char* p) {
  return _mm256_loadu_si256(reinterpret_cast<const Vector*>(p));
}

__attribute__((target("avx2"))) std::uint64_t laneSum(Vector minusCounts) {
  const Vector zero = _mm256_setzero_si256();
  const Vector sums = _mm256_sad_epu8(_mm256_sub_epi8(zero, minusCounts), zero);
  return static_cast<std::uint64_t>(_mm256_extract_epi64(sums, 0)) +
         static_cast<std::uint64_t>(_mm256_extract_epi64(sums, 1)) +
         static_cast<std::uint64_t>(_mm256_extract_epi64(sums, 2)) +
         static_cast<std::uint64_t>(_mm256_extract_epi64(sums, 3));
}

// Whether any byte of the block is `byte`, 128 bytes a test.
__attribute__((target("avx2"))) std::uint64_t scan(const char* p, std::size_t n, char byte) {
  const Vector want = _mm256_set1_epi8(byte);
  std::uint64_t stretches = 0;
  std::size_t i = 0;
  for (; n - i >= 128; i += 128) {
    const Vector any = _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(at(p + i), want),
                                                       _mm256_cmpeq_epi8(at(p + i + 32), want)),
                                       _mm256_or_si256(_mm256_cmpeq_epi8(at(p + i + 64), want),
                                                       _mm256_cmpeq_epi8(at(p + i + 96), want)));
    stretches += _mm256_testz_si256(any, any) == 0;
  }
  for (; i < n; ++i) stretches += p[i] == byte;
  return stretches;
}

__attribute__((target("avx2"))) std::uint64_t map(char* p, std::size_t n, char from, char to) {
  const Vector want = _mm256_set1_epi8(from);
  const Vector with = _mm256_set1_epi8(to);
  std::uint64_t hits = 0;
  std::size_t i = 0;
  while (n - i >= 32) {
    Vector lanes = _mm256_setzero_si256();
    for (int round = 0; round < 255 && n - i >= 32; ++round, i += 32) {
      const Vector v = at(p + i);
      const Vector hit = _mm256_cmpeq_epi8(v, want);
      _mm256_storeu_si256(reinterpret_cast<Vector*>(p + i), _mm256_blendv_epi8(v, with, hit));
      lanes = _mm256_add_epi8(lanes, hit);
    }
    hits += laneSum(lanes);
  }
  for (; i < n; ++i) {
    hits += p[i] == from;
    if (p[i] == from) p[i] = to;
  }
  return hits;
}

// Places in p[0, n) where the three bytes stand; a place near the end may
// look at the two bytes past it (zeroes, or the next block's start, which
// this floor does not need to get right).
__attribute__((target("avx2"))) std::uint64_t count(const char* p, std::size_t n,
                                                    std::string_view abc) {
  const Vector a = _mm256_set1_epi8(abc[0]);
  const Vector b = _mm256_set1_epi8(abc[1]);
  const Vector c = _mm256_set1_epi8(abc[2]);
  std::uint64_t places = 0;
  std::size_t i = 0;
  while (n - i >= 32) {
    Vector lanes = _mm256_setzero_si256();
    for (int round = 0; round < 255 && n - i >= 32; ++round, i += 32) {
      const Vector all = _mm256_and_si256(
          _mm256_and_si256(_mm256_cmpeq_epi8(at(p + i), a), _mm256_cmpeq_epi8(at(p + i + 1), b)),
          _mm256_cmpeq_epi8(at(p + i + 2), c));
      lanes = _mm256_add_epi8(lanes, all);
    }
    places += laneSum(lanes);
  }
  for (; i < n; ++i) places += p[i] == abc[0] && p[i + 1] == abc[1] && p[i + 2] == abc[2];
  return places;
}

bool writeAll(const char* p, std::size_t n) {
  while (n > 0) {
    const ssize_t put = write(1, p, n);
    if (put <= 0) return false;
    p += put;
    n -= static_cast<std::size_t>(put);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view mode = argc > 1 ? argv[1] : "";
  const bool known = (mode == "copy" && argc == 2) || (mode == "scan" && argc == 3) ||
                     (mode == "map" && argc == 4) ||
                     (mode == "count" && argc == 3 && std::strlen(argv[2]) == 3);
  if (!known) {
    std::fputs("usage: permutix_floor copy | scan BYTE | map FROM TO | count ABC\n", stderr);
    return 2;
  }
  // Page-aligned, as a large malloc is.
  char* block = static_cast<char*>(std::aligned_alloc(4096, kBlock + kSlack));
  if (block == nullptr) return 1;
  std::memset(block + kBlock, 0, kSlack);
  std::uint64_t tally = 0;
  for (;;) {
    const ssize_t got = read(0, block, kBlock);
    if (got < 0) return 1;
    if (got == 0) break;
    const std::size_t n = static_cast<std::size_t>(got);
    if (mode == "scan") tally += scan(block, n, argv[2][0]);
    if (mode == "map") tally += map(block, n, argv[2][0], argv[3][0]);
    if (mode == "count") tally += count(block, n, argv[2]);
    if (!writeAll(block, n)) return 1;
  }
  std::fprintf(stderr, "%llu\n", static_cast<unsigned long long>(tally));
  return 0;
}
