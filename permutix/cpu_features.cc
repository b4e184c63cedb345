#include "permutix/cpu_features.h"

#include <atomic>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <cpuid.h>
#define PERMUTIX_READS_CPUID 1
#endif

namespace permutix {

namespace {

CpuFeatures detectedFeatures() {
  CpuFeatures found = 0;
#ifdef PERMUTIX_READS_CPUID
  // __builtin_cpu_supports also checks that the system saves the vector
  // registers; LZCNT, which not every compiler names there, is cpuid's
  // extended leaf, ecx bit 5.
  if (__builtin_cpu_supports("avx2")) found |= kAvx2;
  if (__builtin_cpu_supports("bmi")) found |= kBmi1;
  if (__builtin_cpu_supports("bmi2")) found |= kBmi2;
  if (__builtin_cpu_supports("popcnt")) found |= kPopcnt;
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid(0x80000001, &eax, &ebx, &ecx, &edx) != 0 && (ecx & (1u << 5)) != 0)
    found |= kLzcnt;
  if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
      __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi2"))
    found |= kAvx512Vbmi2;
  if (__builtin_cpu_supports("avx512vbmi")) found |= kAvx512Vbmi;
#endif
  return found;
}

std::atomic<CpuFeatures> hiddenFeatures{0};

}  // namespace

bool cpuHasAll(CpuFeatures features) {
  static const CpuFeatures detected = detectedFeatures();
  const CpuFeatures present = detected & ~hiddenFeatures.load(std::memory_order_relaxed);
  return (present & features) == features;
}

CpuFeatures hideCpuFeatures(CpuFeatures hidden) {
  return hiddenFeatures.exchange(hidden, std::memory_order_relaxed);
}

}  // namespace permutix
