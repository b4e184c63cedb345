// The instruction sets the vector passes are compiled for, and whether this
// processor has them. A pass names its sets in one string, which is both its
// target attribute and, through cpuFeaturesNamed, what its choice checks, so
// the two cannot drift apart: code built for LZCNT, say, run where it is
// missing, would take lzcnt for bsr and give wrong answers, not fail.
#pragma once

#include <string_view>

namespace permutix {

enum CpuFeature : unsigned {
  kAvx2 = 1u << 0,
  kBmi1 = 1u << 1,
  kBmi2 = 1u << 2,
  kLzcnt = 1u << 3,
  kPopcnt = 1u << 4,
  // AVX-512 F, BW and VL with VBMI2's byte compress: only all together.
  kAvx512Vbmi2 = 1u << 5,
  // AVX-512 VBMI's byte permutes across a whole register.
  kAvx512Vbmi = 1u << 6,
};
using CpuFeatures = unsigned;

struct CpuFeatureName {
  CpuFeature feature;
  std::string_view name;  // as the compiler's target attribute spells it
};
inline constexpr CpuFeatureName kCpuFeatureNames[] = {
    {kAvx2, "avx2"},
    {kBmi1, "bmi"},
    {kBmi2, "bmi2"},
    {kLzcnt, "lzcnt"},
    {kPopcnt, "popcnt"},
    {kAvx512Vbmi2, "avx512f"},
    {kAvx512Vbmi2, "avx512bw"},
    {kAvx512Vbmi2, "avx512vl"},
    {kAvx512Vbmi2, "avx512vbmi2"},
    {kAvx512Vbmi, "avx512vbmi"},
};

// The features a target attribute's comma-separated list names. Meant for
// constant expressions: a name it does not know makes the expression fail
// to compile, so no set can be compiled for and left unchecked.
consteval CpuFeatures cpuFeaturesNamed(std::string_view list) {
  CpuFeatures features = 0;
  while (!list.empty()) {
    const size_t comma = list.find(',');
    const std::string_view name = list.substr(0, comma);
    bool known = false;
    for (const CpuFeatureName& entry : kCpuFeatureNames) {
      if (entry.name == name) {
        features |= entry.feature;
        known = true;
      }
    }
    if (!known) throw "a target name cpuFeaturesNamed does not know";
    list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
  }
  return features;
}

// Whether this processor (and the system, for the vector registers' state)
// has every one of `features`, none of them hidden.
bool cpuHasAll(CpuFeatures features);

// For tests: from now on the processor is taken to lack `hidden` (0: every
// feature it has counts again). Returns what was hidden before. The choices
// of pass read it when a run begins, so it is set between runs.
CpuFeatures hideCpuFeatures(CpuFeatures hidden);

}  // namespace permutix
