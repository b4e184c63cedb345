// Writing what the ruler hands on: to the file named on the command line, or
// to standard output without one.
#pragma once

#include <optional>
#include <string>

#include "scrmeter/meter_state.h"

namespace scrmeter {

// Writes the list and the screen text (count_list.h) when there is any; with
// nothing to write no file is opened, created or emptied. `name` null means
// standard output. A file is created or emptied, then written and closed.
// Returns the message for a failure, naming the file and the error.
std::optional<std::string> writeOutput(MeterState& s, const std::string& screenText,
                                       const char* name);

}  // namespace scrmeter
