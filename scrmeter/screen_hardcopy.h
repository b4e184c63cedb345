// Reading back the window of GNU screen the ruler runs in: screen writes a
// hardcopy of it (its text, without colours) into a file that only we can
// reach, which is read and removed at once.
#pragma once

#include <optional>
#include <string>

#include "scrmeter/source_command.h"

namespace scrmeter {

// Runs `screen -S session [-p window] -X hardcopy FILE`, where FILE (mode
// 0600) lies in a fresh directory of mode 0700 under $TMPDIR or /tmp, and
// waits until screen has written and closed it. Returns its text when that
// happens before `deadline` and it holds at most maxBytes; the file and
// its directory are removed in every case. An empty window names none.
std::optional<std::string> readScreenHardcopy(const std::string& session, const std::string& window,
                                              SourceClock::time_point deadline,
                                              std::size_t maxBytes);

}  // namespace scrmeter
