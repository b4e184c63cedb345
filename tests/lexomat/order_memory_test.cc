// putInOrder short of memory, in a binary of its own: its operator new
// refuses, while a test asks it to, every allocation of at least a given
// size, so that the sort's room, or the order's own, cannot be had.
#include <gtest/gtest.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <random>
#include <string>

#include "lexomat/words/word_table.h"

namespace {

// Allocations of this many bytes or more are refused.
std::size_t refuseFrom = SIZE_MAX;

}  // namespace

void* operator new(std::size_t n) {
  if (n >= refuseFrom) throw std::bad_alloc();
  void* p = std::malloc(n == 0 ? 1 : n);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}
void* operator new[](std::size_t n) { return ::operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace lexomat {
namespace {

// Refuses allocations from `bytes` on while it lives.
struct Refusing {
  explicit Refusing(std::size_t bytes) { refuseFrom = bytes; }
  ~Refusing() { refuseFrom = SIZE_MAX; }
  Refusing(const Refusing&) = delete;
  Refusing& operator=(const Refusing&) = delete;
};

// A hashed table of words that the first eight characters often do not
// tell apart (shared beginnings, one a beginning of another), in no order.
WordTable lookalikeTable() {
  WordTable t;
  t.search = TableSearch::hashed;
  t.tableCapacity = INT_MAX;
  std::mt19937 rng(20270101);
  const std::string beginnings[] = {"", "abcdefgh", "abcdefghij", "Zebra", "zz"};
  for (int i = 0; i < 5000; ++i) {
    std::string word = beginnings[rng() % 5];
    for (std::size_t n = 1 + rng() % 12; n > 0; --n)
      word.push_back(static_cast<char>('a' + rng() % 3));
    const CaseState s = rng() % 3 == 0   ? kProperWord
                        : rng() % 2 == 0 ? kUndecidedWord
                                         : kCommonWord;
    recordWord(t, word, s);
  }
  return t;
}

void expectOrderedAs(const WordTable& t, const WordTable& reference) {
  ASSERT_EQ(t.uniqueWords, reference.uniqueWords);
  ASSERT_EQ(t.alphaOrder.size(), reference.alphaOrder.size());
  for (int p = 1; p <= reference.uniqueWords; ++p) {
    ASSERT_EQ(t.alphaOrder[p], reference.alphaOrder[p]) << "position " << p;
    ASSERT_EQ(t.alphaPrefix[p], reference.alphaPrefix[p]) << "position " << p;
  }
}

void expectTalliesOf(const WordTable& t, const WordTable& reference) {
  ASSERT_EQ(t.uniqueWords, reference.uniqueWords);
  EXPECT_EQ(t.totalWords, reference.totalWords);
  for (int e = 1; e <= reference.uniqueWords; ++e) {
    ASSERT_EQ(t.wordText[e], reference.wordText[e]) << "entry " << e;
    EXPECT_EQ(t.wordFreq[e], reference.wordFreq[e]) << reference.wordText[e];
    EXPECT_EQ(+t.wordCase[e], +reference.wordCase[e]) << reference.wordText[e];
  }
}

// Without room for the sort's records, the order is made in place: the
// same order, for a table read in no order and for one put in order
// before (which then needs no room at all).
TEST(PutInOrderShortOfMemory, WithoutTheSortsRoomTheOrderIsTheSame) {
  WordTable reference = lookalikeTable();
  putInOrder(reference);
  ASSERT_GT(reference.uniqueWords, 1000);
  const auto n = static_cast<std::size_t>(reference.uniqueWords);
  struct Case {
    const char* label;
    bool orderedBefore;
    std::size_t refuseFrom;
  };
  const Case cases[] = {
      {"the sort's records refused", false, 16 * n},
      {"put in order before, every allocation refused", true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    WordTable t = lookalikeTable();
    if (c.orderedBefore) putInOrder(t);
    {
      const Refusing refusing(c.refuseFrom);
      putInOrder(t);
    }
    expectOrderedAs(t, reference);
    expectTalliesOf(t, reference);
  }
}

// Without room for the order itself, putInOrder says so and leaves a table
// that reads through its entries and takes more words: nothing is lost,
// and a later putInOrder with room orders it.
TEST(PutInOrderShortOfMemory, WithoutTheOrdersRoomItThrowsAndLosesNothing) {
  WordTable reference = lookalikeTable();
  putInOrder(reference);
  const auto n = static_cast<std::size_t>(reference.uniqueWords);
  WordTable t = lookalikeTable();
  {
    const Refusing refusing(8 * (n + 1));  // alphaPrefix's room
    EXPECT_THROW(putInOrder(t), std::bad_alloc);
  }
  expectTalliesOf(t, reference);
  const std::string known(reference.wordText[1]);
  ASSERT_EQ(recordWord(t, known, kCommonWord), RecordResult::recorded);
  putInOrder(t);
  expectOrderedAs(t, reference);
  EXPECT_EQ(t.uniqueWords, reference.uniqueWords);
  EXPECT_EQ(t.wordFreq[1], reference.wordFreq[1] + 1);
}

}  // namespace
}  // namespace lexomat
