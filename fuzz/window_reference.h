// The plain algorithms the filters' differential fuzz targets check against:
// the window of the single-pair filter, and the pairs tried at every position.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/support/permutix_reference.h"

namespace fuzzing {

permutix::ReferenceResult windowReference(std::string_view input, std::string_view searchStr,
                                          std::string_view replaceStr);

permutix::ReferenceResult pairsReference(
    std::string_view input, const std::vector<std::pair<std::string, std::string>>& pairs);

}  // namespace fuzzing
