// The choice of each vector pass: taken only where the processor has every
// instruction set the pass is compiled for, and given up as soon as any one
// of them is missing; the others stay.
#include "permutix/cpu_features.h"

#include <gtest/gtest.h>

#include <string_view>

#include "hidden_cpu_features.h"
#include "permutix/byte_map.h"
#include "permutix/byte_runs.h"
#include "permutix/byte_search.h"
#include "permutix/compact_delete.h"
#include "permutix/compress_replace.h"
#include "permutix/dense_replace.h"
#include "permutix/output_gather.h"
#include "permutix/pairs_candidates.h"
#include "permutix/pairs_expand.h"

namespace {

using namespace permutix;

TEST(CpuFeatures, TargetListsNameTheirFeatures) {
  static_assert(cpuFeaturesNamed("avx2") == kAvx2);
  static_assert(cpuFeaturesNamed("avx2,bmi,lzcnt,popcnt") == (kAvx2 | kBmi1 | kLzcnt | kPopcnt));
  static_assert(cpuFeaturesNamed("bmi2,bmi") == (kBmi1 | kBmi2));
  static_assert(cpuFeaturesNamed("avx512f,avx512bw,avx512vl,avx512vbmi2") == kAvx512Vbmi2);
  static_assert(cpuFeaturesNamed("avx512bw,avx512vbmi") == (kAvx512Vbmi2 | kAvx512Vbmi));
  static_assert(cpuFeaturesNamed("") == 0);
  EXPECT_TRUE(cpuHasAll(0));
}

TEST(CpuFeatures, HidingAFeatureHidesOnlyIt) {
  for (CpuFeatures feature : kEachHiddenFeature) {
    if (feature == 0) continue;
    const bool present = cpuHasAll(feature);
    {
      HiddenCpuFeatures hidden(feature);
      EXPECT_FALSE(cpuHasAll(feature)) << hiddenFeatureName(feature);
      for (CpuFeatures other : kEachHiddenFeature) {
        if (other == feature || other == 0) continue;
        bool otherPresent;
        {
          HiddenCpuFeatures none(0);
          otherPresent = cpuHasAll(other);
        }
        EXPECT_EQ(cpuHasAll(other), otherPresent)
            << hiddenFeatureName(other) << " with " << hiddenFeatureName(feature) << " hidden";
      }
    }
    EXPECT_EQ(cpuHasAll(feature), present) << hiddenFeatureName(feature) << " shown again";
  }
}

// Each pass with the instruction sets it is compiled for, and whether it is
// chosen for strings it could take. The sets are written out here, not
// taken from the code, so a pass whose choice forgets one of them fails.
struct PassCase {
  const char* pass;
  CpuFeatures needs;
  bool (*chosen)();
};

bool vectorSearch() {
  return prepareSearch("\r\n").method == SearchMethod::vector &&
         prepareSearch("azure kayak").method == SearchMethod::vector;
}
bool wideSkip() { return prepareSearch("azure kayak").wideSkip; }
bool dense() { return canReplaceDense(prepareSearch("\r\n"), "\n"); }
bool copying() { return canReplaceCopying(prepareSearch("\n"), "\r\n"); }
bool compacting() { return canCompactDelete(prepareSearch("\r\n")); }
bool compressing() {
  return canCompressReplace(prepareSearch("\r\n"), "") &&
         canCompressReplace(prepareSearch("abc"), "Z");
}
bool byteMap() { return mapBytesByVector(); }
bool runEnds() { return findOtherByteByVector(true); }
bool wideCopies() { return makeOutputGather().wideCopies; }
MarkMethod pairsMarks(bool allowVector = true) {
  const std::string_view searches[] = {"the", "of"};
  return prepareCandidateMarks(searches, allowVector).method;
}
bool vectorMarks() { return pairsMarks() != MarkMethod::portable; }
bool wideMarks() {
  const MarkMethod method = pairsMarks();
  return method == MarkMethod::avx512 || method == MarkMethod::avx512Permute;
}
bool permutedMarks() { return pairsMarks() == MarkMethod::avx512Permute; }
bool expandingMarks(bool allowVector = true) {
  const std::string_view searches[] = {"the", "a"}, replaces[] = {"one", "an"};
  return prepareMarkExpansion(searches, replaces, allowVector).usable;
}

const PassCase kPassCases[] = {
    {"vector search", kAvx2 | kPopcnt, vectorSearch},
    {"the search's 512-bit skip", kAvx2 | kPopcnt | kAvx512Vbmi2, wideSkip},
    {"dense pass", kAvx2 | kBmi1 | kPopcnt, dense},
    {"copying pass", kAvx2 | kBmi1 | kLzcnt | kPopcnt, copying},
    {"compacting deletion", kAvx2 | kBmi1 | kBmi2 | kPopcnt, compacting},
    {"byte compress", kAvx2 | kPopcnt | kAvx512Vbmi2, compressing},
    {"byte map", kAvx2 | kPopcnt, byteMap},
    {"ends of runs", kAvx2 | kBmi1 | kPopcnt, runEnds},
    {"wide copies of runs", kAvx2 | kPopcnt, wideCopies},
    {"the pairs' candidate marks", kAvx2, vectorMarks},
    {"the pairs' 512-bit marks", kAvx2 | kAvx512Vbmi2, wideMarks},
    {"the pairs' marks by byte permutes", kAvx2 | kAvx512Vbmi2 | kAvx512Vbmi, permutedMarks},
    {"the pairs' expansion of marks", kBmi1 | kPopcnt | kAvx512Vbmi2 | kAvx512Vbmi,
     [] { return expandingMarks(); }},
};

TEST(CpuFeatures, EachPassIsChosenOnlyWithAllItIsCompiledFor) {
  for (CpuFeatures hide : kEachHiddenFeature) {
    for (const PassCase& c : kPassCases) {
      const bool processorHasThem = cpuHasAll(c.needs);
      HiddenCpuFeatures hidden(hide);
      EXPECT_EQ(c.chosen(), processorHasThem && (c.needs & hide) == 0)
          << c.pass << ", " << hiddenFeatureName(hide) << " hidden";
    }
  }
}

// Without `allowVector` no pass is chosen, whatever the processor has.
TEST(CpuFeatures, ThePortablePathIsAlwaysThere) {
  EXPECT_NE(prepareSearch("\r\n", false).method, SearchMethod::vector);
  EXPECT_FALSE(prepareSearch("azure kayak", false).wideSkip);
  EXPECT_FALSE(canReplaceDense(prepareSearch("\r\n", false), "\n"));
  EXPECT_FALSE(canReplaceCopying(prepareSearch("\n", false), "\r\n"));
  EXPECT_FALSE(canCompactDelete(prepareSearch("\r\n", false)));
  EXPECT_FALSE(canCompressReplace(prepareSearch("\r\n", false), ""));
  EXPECT_FALSE(mapBytesByVector(false));
  EXPECT_FALSE(findOtherByteByVector(false));
  EXPECT_FALSE(makeOutputGather(false).wideCopies);
  EXPECT_EQ(pairsMarks(false), MarkMethod::portable);
  EXPECT_FALSE(expandingMarks(false));
}

}  // namespace
