// The plain window algorithm, for the filter's differential fuzz target.
#pragma once

#include <string_view>

#include "tests/support/permutix_reference.h"

namespace fuzzing {

permutix::ReferenceResult windowReference(std::string_view input, std::string_view searchStr,
                                          std::string_view replaceStr);

}  // namespace fuzzing
