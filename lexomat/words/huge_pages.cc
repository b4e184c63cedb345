#include "lexomat/words/huge_pages.h"

#include <sys/mman.h>

#include <cstdlib>

namespace lexomat {

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
// Small blocks come from the ordinary heap, aligned as wide as any table
// element needs.
constexpr std::size_t kSmallAlignment = 2 * alignof(std::max_align_t);

}  // namespace

void* allocateLarge(std::size_t bytes) {
  if (bytes < kHugePage) {
    const std::size_t rounded = (bytes + kSmallAlignment - 1) / kSmallAlignment * kSmallAlignment;
    void* p = std::aligned_alloc(kSmallAlignment, rounded == 0 ? kSmallAlignment : rounded);
    if (p == nullptr) throw std::bad_alloc();
    return p;
  }
  const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
  void* p = std::aligned_alloc(kHugePage, rounded);
  if (p == nullptr) throw std::bad_alloc();
  // Only a hint, asked before the pages are first touched; without it the
  // table is the same, only slower.
  madvise(p, rounded, MADV_HUGEPAGE);
  return p;
}

void freeLarge(void* block, std::size_t) noexcept { std::free(block); }

}  // namespace lexomat
