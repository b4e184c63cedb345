// Runs a test's passes as on a processor without some instruction sets:
// the choice of pass reads them through cpuHasAll, which a hook makes take
// them as missing.
#pragma once

#include "permutix/cpu_features.h"

namespace permutix {

// Each feature a pass may be compiled for, and none: the ways a test hides
// them in turn.
inline constexpr CpuFeatures kEachHiddenFeature[] = {
    0, kAvx2, kBmi1, kBmi2, kLzcnt, kPopcnt, kAvx512Vbmi2, kAvx512Vbmi,
};

inline const char* hiddenFeatureName(CpuFeatures feature) {
  if (feature == 0) return "none";
  for (const CpuFeatureName& entry : kCpuFeatureNames)
    if (entry.feature == feature) return entry.name.data();
  return "?";
}

// Hides `features` for as long as it lives.
class HiddenCpuFeatures {
 public:
  explicit HiddenCpuFeatures(CpuFeatures features) : before_(hideCpuFeatures(features)) {}
  ~HiddenCpuFeatures() { hideCpuFeatures(before_); }
  HiddenCpuFeatures(const HiddenCpuFeatures&) = delete;
  HiddenCpuFeatures& operator=(const HiddenCpuFeatures&) = delete;

 private:
  CpuFeatures before_;
};

}  // namespace permutix
