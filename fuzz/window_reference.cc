// The plain algorithms that the filters are checked against, compiled without the
// fuzzer's coverage hooks: it is the yardstick, not what is being explored,
// and uninstrumented it no longer takes most of every run.
#include "window_reference.h"

#include "tests/support/permutix_reference.h"

namespace fuzzing {

permutix::ReferenceResult windowReference(std::string_view input, std::string_view searchStr,
                                          std::string_view replaceStr) {
  return permutix::referenceFilter(input, searchStr, replaceStr);
}

permutix::ReferenceResult pairsReference(
    std::string_view input, const std::vector<std::pair<std::string, std::string>>& pairs) {
  return permutix::referencePairs(input, pairs);
}

}  // namespace fuzzing
