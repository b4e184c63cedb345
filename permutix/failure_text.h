// The one form of permutix's failure texts: what failed, then why, as the
// system says it ("cannot open it: Permission denied").
#pragma once

#include <cstring>
#include <string>

namespace permutix {

inline std::string failure(const std::string& what, int errorNumber) {
  return what + ": " + std::strerror(errorNumber);
}

}  // namespace permutix
