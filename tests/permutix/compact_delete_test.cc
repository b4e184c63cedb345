// The passes that delete dense occurrences on their own, against deletion
// done the plain way: every occurrence at every position of a step and across step ends,
// starting anywhere an occurrence may start, with output areas that fill
// at any point; and the choice of processors it runs on.
#include "permutix/compact_delete.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "occurrence_starts.h"
#include "permutix/dense_replace.h"
#include "permutix_reference.h"

namespace {

using permutix::canCompactDelete;
using permutix::compactDelete;
using permutix::DenseRun;
using permutix::insideAnOccurrence;
using permutix::occurrenceStarts;
using permutix::PreparedSearch;
using permutix::prepareSearch;
using permutix::referenceFilter;

// The needles the pass takes: one to three bytes, none overlapping itself;
// "\r\r\n" repeats a byte, so a candidate one byte early must not count.
const char* const kNeedles[] = {"\n", "\r\n", "abc", "\r\r\n"};

// The two passes that delete where occurrences are a few bytes apart: the
// compacting one, and the dense one that deletes where pext is slow (on
// this machine the filter never takes it for deleting, so it is checked
// here). How far each may read and write past its areas, and how many
// positions a step handles.
struct DeletingPass {
  const char* name;
  DenseRun (*run)(const PreparedSearch&, const char*, size_t, size_t, char*, size_t);
  size_t slack;
  size_t step;
};

const DeletingPass kPasses[] = {
    {"compactDelete", compactDelete, 0, 64},
    {"replaceDense",
     [](const PreparedSearch& search, const char* hay, size_t length, size_t from, char* out,
        size_t room) {
       static const char kNothing[32] = {};
       return permutix::replaceDense(search, hay, length, from, std::string_view(kNothing, 0), out,
                                     room);
     },
     32, 32},
};

// Runs the pass on input from `from` into an area of `room` bytes and
// checks all it says against the plain deletion of what it consumed.
void checkPass(const DeletingPass& pass, const std::string& needle, const std::string& input,
               size_t from, size_t room, const std::string& what) {
  const PreparedSearch search = prepareSearch(needle);
  ASSERT_TRUE(canCompactDelete(search)) << needle;
  // No longer than the pass may read and write, so that AddressSanitizer
  // sees any read or write past that.
  std::vector<char> hay(input.begin(), input.end());
  hay.resize(input.size() + pass.slack);
  std::vector<char> out(room + pass.slack, '\x55');
  const DenseRun run = pass.run(search, hay.data(), input.size(), from, out.data(), room);
  const size_t n = needle.size();
  const std::vector<size_t> starts = occurrenceStarts(input, input.size(), needle, from);

  ASSERT_GE(run.consumed, from) << pass.name << ", " << what;
  ASSERT_LE(run.consumed, input.size()) << pass.name << ", " << what;
  ASSERT_FALSE(insideAnOccurrence(starts, n, run.consumed))
      << pass.name << ", " << what << ": stopped inside an occurrence, at " << run.consumed;
  auto expected = referenceFilter(input.substr(from, run.consumed - from), needle, "");
  ASSERT_EQ(std::string(out.data(), run.produced), expected.output) << pass.name << ", " << what;
  ASSERT_EQ(run.replaced, expected.replaceTally) << pass.name << ", " << what;
  ASSERT_LE(run.produced, room) << pass.name << ", " << what;
  // It stops only for want of room or of input, on these inputs never
  // because occurrences became rare.
  if (run.outOfRoom)
    EXPECT_GT(run.produced + pass.step + n, room)
        << pass.name << ", " << what << ": out of room with room left";
  else
    EXPECT_LT(input.size() - run.consumed, pass.step + n)
        << pass.name << ", " << what << ": stopped early";
}

class CompactDeleteTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!canCompactDelete(prepareSearch("\r\n")))
      GTEST_SKIP() << "no AVX2 and BMI2 on this processor";
  }
};

// One or two occurrences in filler, the first at every position of the
// first steps, the second right after it or a little later: at a step's
// first and last positions and reaching into the next step. The pass
// starts at every possible place before the first.
TEST_F(CompactDeleteTest, OccurrencesAtEveryPositionOfAStep) {
  for (const std::string needle : kNeedles)
    permutix::forTwoOccurrencesInFiller(
        needle, 150, 300, {0, 1, 7, 32, 63},
        [&](const std::string& input, size_t from, const std::string& what) {
          for (const DeletingPass& pass : kPasses) checkPass(pass, needle, input, from, 4096, what);
        });
}

// Occurrences a few bytes apart, back to back and in runs of their own
// bytes, where every step holds several and the output area fills at any
// point of a step.
TEST_F(CompactDeleteTest, DenseOccurrencesWithAreasThatFill) {
  std::mt19937 random(13);
  for (const std::string needle : kNeedles)
    permutix::forDenseInputs(
        needle, random, 64, 200,
        [&](const std::string& input, size_t from, size_t room, const std::string& what) {
          for (const DeletingPass& pass : kPasses) checkPass(pass, needle, input, from, room, what);
        });
}

// Where occurrences become rare, the pass gives way, so that the filter
// chooses again; what it did until then is exact.
TEST_F(CompactDeleteTest, GivesWayWhereOccurrencesBecomeRare) {
  std::string input;
  for (int i = 0; i < 200; ++i) input += "abcdef\r\n";
  const size_t denseEnd = input.size();
  for (int i = 0; i < 300; ++i) input += std::string(98, 's') + "\r\n";
  const PreparedSearch search = prepareSearch("\r\n");
  std::string hay = input + std::string(32, '\0');
  std::vector<char> out(input.size() + 32);
  const DenseRun run = compactDelete(search, hay.data(), input.size(), 0, out.data(), input.size());
  EXPECT_FALSE(run.outOfRoom);
  EXPECT_GE(run.consumed, denseEnd - 64);
  EXPECT_LT(run.consumed, denseEnd + 4096) << "went on far into the sparse part";
  auto expected = referenceFilter(input.substr(0, run.consumed), "\r\n", "");
  EXPECT_EQ(std::string(out.data(), run.produced), expected.output);
  EXPECT_EQ(run.replaced, expected.replaceTally);
}

// The needles the pass cannot take: those that overlap themselves, and
// those longer than the vector test's three probes.
TEST(CompactDeleteChoice, OnlyExactNeedlesThatCannotOverlap) {
  EXPECT_FALSE(canCompactDelete(prepareSearch("aa")));
  EXPECT_FALSE(canCompactDelete(prepareSearch("aba")));
  EXPECT_FALSE(canCompactDelete(prepareSearch("\r\n\r\n")));
  EXPECT_FALSE(canCompactDelete(prepareSearch("\r\n", false)));
}

// pext is microcoded on AMD before Zen 3, many times slower than copying:
// the family from cpuid's signature, base and extended, decides.
TEST(CompactDeleteChoice, FastPextOnlyOnIntelAndOnZen3OrLater) {
  struct Case {
    const char* what;
    const char* vendor;
    unsigned signature;
    unsigned family;
    bool fast;
  };
  const Case cases[] = {
      {"Intel Haswell", "GenuineIntel", 0x000306C3, 0x06, true},
      {"AMD Excavator", "AuthenticAMD", 0x00660F51, 0x15, false},
      {"AMD Zen 2", "AuthenticAMD", 0x00830F10, 0x17, false},
      {"Hygon Dhyana (Zen 1)", "HygonGenuine", 0x00900F01, 0x18, false},
      {"AMD Zen 3", "AuthenticAMD", 0x00A00F11, 0x19, true},
      {"AMD Zen 4", "AuthenticAMD", 0x00A10F11, 0x19, true},
      {"AMD Zen 5", "AuthenticAMD", 0x00B00F21, 0x1A, true},
      {"another vendor", "CentaurHauls", 0x000006F2, 0x06, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(permutix::processorFamily(c.signature), c.family) << c.what;
    EXPECT_EQ(permutix::pextIsFast(c.vendor, c.family), c.fast) << c.what;
  }
}

}  // namespace
