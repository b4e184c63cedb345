// putInOrder and the listing's orders short of memory, in a binary of its
// own: its operator new refuses, while a test asks it to, every allocation
// of at least a given size, so that the sort's room, or the order's own,
// cannot be had.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "frequency_spreads.h"
#include "lexomat/listing/list_options.h"
#include "lexomat/listing/list_run.h"
#include "lexomat/listing/list_select.h"
#include "lexomat/words/word_collation.h"
#include "lexomat/words/word_order.h"
#include "lexomat/words/word_table.h"

namespace {

// Allocations of this many bytes or more are refused.
std::size_t refuseFrom = SIZE_MAX;
// And allocations of exactly these sizes (0: none).
std::size_t refuseSizes[4] = {};

}  // namespace

// GCC, inlining the deletes below into a caller whose allocation it sees
// come from operator new, takes their free for a mismatch; they are this
// operator new's own pair.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(std::size_t n) {
  if (n >= refuseFrom) throw std::bad_alloc();
  for (const std::size_t size : refuseSizes)
    if (n == size) throw std::bad_alloc();
  void* p = std::malloc(n == 0 ? 1 : n);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}
void* operator new[](std::size_t n) { return ::operator new(n); }
// The forms that give null, which std::stable_sort asks its buffer of:
// replaced too, so that they refuse alike and come from the same malloc
// (a sanitizer's own would not).
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return ::operator new(n);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t n, const std::nothrow_t& tag) noexcept {
  return ::operator new(n, tag);
}
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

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

// The lookalike table with frequencies up to the counted ones (so that the
// frequency order's counts need far more room than its entries) and many
// ties, put in order; enough words that the dictionary order's keys are
// made and sorted on more than one thread.
WordTable frequentLookalikes() {
  WordTable t = lookalikeTable();
  std::mt19937 rng(7);
  for (int i = 0; i < 12000; ++i) recordWord(t, "v" + std::to_string(rng()), kCommonWord);
  putInOrder(t);
  for (int e = 1; e <= t.uniqueWords; ++e)
    t.wordFreq[e] = rng() % 2 == 0 ? 1 + rng() % 4 : 1 + rng() % 65535;
  return t;
}

std::vector<int> dictionaryOrder(const WordTable& t, std::vector<int> entries, int threads) {
  std::string err;
  EXPECT_TRUE(sortByDictionary(t, false, "", entries, threads, &err)) << err;
  return entries;
}

// Every order with its own room refused from a size on lists the same
// entries as with memory to spare: down to where nothing but the entries
// themselves (and, for the collator, two words' texts) can be had.
TEST(OrdersShortOfMemory, WithoutTheirRoomTheOrdersAreTheSame) {
  const WordTable t = frequentLookalikes();
  const auto n = static_cast<std::size_t>(t.uniqueWords);
  const std::vector<int> alphabetical = entriesInOrder(t, WordOrder::alphabetical);
  const std::vector<int> byFrequency = entriesInOrder(t, WordOrder::frequency);
  const std::vector<int> byDictionary = dictionaryOrder(t, alphabetical, 1);
  ASSERT_NE(byFrequency, alphabetical);
  ASSERT_NE(byDictionary, alphabetical);
  const std::size_t sizes[] = {
      24 * n,     // the dictionary's keyed records and their sorted copy
      16 * n,     // the places of its keys too
      4 * n + 1,  // all but the entries: the frequencies' counts (512 KiB)
      4 * n,      // the entries as well: a dictionary sort of entries given
      4096,       // the keys' arenas, the sort's buckets, the threads
      256,        // all but two words' texts
  };

  for (const std::size_t from : sizes) {
    SCOPED_TRACE("refused from " + std::to_string(from) + " bytes");
    if (from > 4 * n) {
      const Refusing refusing(from);
      EXPECT_EQ(entriesInOrder(t, WordOrder::frequency), byFrequency);
      EXPECT_EQ(entriesInOrder(t, WordOrder::alphabetical), alphabetical);
    }
    for (const int threads : {1, 4}) {
      SCOPED_TRACE(std::to_string(threads) + " threads");
      std::vector<int> entries = alphabetical;
      std::string err;
      {
        const Refusing refusing(from);
        EXPECT_TRUE(sortByDictionary(t, false, "", entries, threads, &err)) << err;
      }
      EXPECT_EQ(entries, byDictionary);
    }
  }
}

// The frequency order without a byte to spare, on the frequency order's
// own differential cases: std::stable_sort with no buffer at all merges in
// place.
TEST(OrdersShortOfMemory, TheFrequencyOrderWithNoRoomIsAStableSortOfTheAlphabet) {
  std::mt19937_64 rng(23);
  for (const FrequencySpread& s : frequencySpreads()) {
    std::vector<int> want;
    const WordTable t = spreadTable(s, rng, &want);
    std::vector<int> entries = entriesInOrder(t, WordOrder::alphabetical);
    {
      const Refusing refusing(1);
      sortByFrequencySparingly(t, entries);
    }
    EXPECT_EQ(entries, want) << s.name;
  }
}

// With no memory at all, the listing still has its entries: the table's
// alphabetical order, in frequency order when that or --top was asked,
// cut by --top and --min.
TEST(OrdersShortOfMemory, WithNoMemoryAtAllTheWordsAreStillListed) {
  const WordTable reference = frequentLookalikes();
  const std::vector<int> alphabetical = entriesInOrder(reference, WordOrder::alphabetical);
  const std::vector<int> byFrequency = entriesInOrder(reference, WordOrder::frequency);
  struct Case {
    const char* label;
    ListOrder order;
    std::uint64_t top;
    std::uint64_t min;
    ListOrder listed;
    std::vector<int> want;
  };
  std::vector<int> top10(byFrequency.begin(), byFrequency.begin() + 10);
  std::vector<int> seenOften;
  for (int e : alphabetical)
    if (reference.wordFreq[e] >= 5) seenOften.push_back(e);
  const Case cases[] = {
      {"alphabetical", ListOrder::alphabetical, 0, 1, ListOrder::alphabetical, alphabetical},
      {"dictionary", ListOrder::dictionary, 0, 1, ListOrder::alphabetical, alphabetical},
      {"frequency", ListOrder::frequency, 0, 1, ListOrder::frequency, byFrequency},
      {"--top 10, alphabetically", ListOrder::alphabetical, 10, 1, ListOrder::frequency, top10},
      {"--min 5", ListOrder::alphabetical, 0, 5, ListOrder::alphabetical, seenOften},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    WordTable t = frequentLookalikes();
    ListOptions options;
    options.order = c.order;
    options.top = c.top;
    options.min = c.min;
    std::vector<int> entries;
    ListOrder listed;
    {
      const Refusing refusing(1);
      listed = entriesShortOfMemory(t, options, entries);
    }
    EXPECT_EQ(listed, c.listed);
    EXPECT_EQ(entries, c.want);
  }
}

// What a descriptor holds, from its start.
std::string contentsOf(int fd) {
  std::string text(1 << 20, '\0');
  const ssize_t n = pread(fd, text.data(), text.size(), 0);
  text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return text;
}

struct ListRun {
  int status;
  std::string out;
  std::string err;
};

// `lexomat --list --threads 1 ARGS -` over `document`, allocations of the
// sizes given refused.
ListRun listRun(std::vector<std::string> args, const std::string& document,
                std::initializer_list<std::size_t> refused) {
  ListStreams streams;
  streams.in = memfd_create("in", MFD_CLOEXEC);
  streams.out = memfd_create("out", MFD_CLOEXEC);
  streams.err = memfd_create("err", MFD_CLOEXEC);
  EXPECT_EQ(write(streams.in, document.data(), document.size()),
            static_cast<ssize_t>(document.size()));
  lseek(streams.in, 0, SEEK_SET);
  args.insert(args.begin(), {"--list", "--threads", "1", "--no-progress"});
  args.emplace_back("-");
  std::size_t i = 0;
  for (const std::size_t size : refused) refuseSizes[i++] = size;
  ListRun run{runListCommand(args, streams), {}, {}};
  for (std::size_t& size : refuseSizes) size = 0;
  run.out = contentsOf(streams.out);
  run.err = contentsOf(streams.err);
  for (const int fd : {streams.in, streams.out, streams.err}) close(fd);
  return run;
}

// When no order can have even its entries, the whole document read is
// still listed: the table's own order (or the frequency order, made with no
// room, when asked for it or for --top), the totals, and the notice with
// the status of a run short of memory. The words' count is odd, so that
// no allocation of the reading has the entries' size.
TEST(ListingShortOfMemory, WithNoRoomForAnyOrderTheCountedWordsAreListed) {
  constexpr std::size_t kWords = 3001;
  std::string document;
  std::mt19937 rng(11);
  for (std::size_t w = 0; w < kWords; ++w)
    for (std::size_t k = 1 + rng() % 4; k > 0; --k) document += "word" + std::to_string(w) + " ";
  // The entries (4 bytes each), which every order needs, and the
  // dictionary keys' records (24 bytes each).
  const std::initializer_list<std::size_t> refused = {4 * kWords, 24 * kWords};
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> sameAs;  // the listing it gives, with memory
    const char* order;                // the order the notice names
  };
  const Case cases[] = {
      {{}, {}, "alphabetical"},
      {{"--order", "frequency"}, {"--order", "frequency"}, "frequency"},
      {{"--order", "dictionary"}, {}, "alphabetical"},
      {{"--top", "20"}, {"--top", "20", "--order", "frequency"}, "frequency"},
      {{"--min", "3", "--format", "csv"}, {"--min", "3", "--format", "csv"}, "alphabetical"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.empty() ? std::string("no options") : c.args[1]);
    const ListRun want = listRun(c.sameAs, document, {});
    ASSERT_EQ(want.status, kListDone) << want.err;
    const ListRun got = listRun(c.args, document, refused);
    EXPECT_EQ(got.status, kListFailed);
    EXPECT_EQ(got.out, want.out);
    EXPECT_EQ(got.err, want.err +
                           "lexomat: out of memory while putting the words in order: they are "
                           "listed in " +
                           c.order + " order\n");
  }
}

}  // namespace
}  // namespace lexomat
