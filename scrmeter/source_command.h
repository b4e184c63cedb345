// Running a program that prints what a terminal shows (tmux, GNU screen,
// kitty): started directly with posix_spawnp, never through a shell, with
// standard input and error on /dev/null and its output read through a pipe
// within a time limit and a size cap, so that a hung or flooding program
// can neither stop the ruler nor fill its memory.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace scrmeter {

// Every source gets the same limits.
inline constexpr int kSourceTimeoutMs = 3000;
inline constexpr std::size_t kSourceMaxBytes = 8u << 20;  // far beyond any screen

using SourceClock = std::chrono::steady_clock;

// The standard output of argv[0] (found on the PATH) run with argv, when it
// ends with status 0 before `deadline` and prints at most maxBytes; nothing
// otherwise (a program still running at the deadline is killed).
std::optional<std::string> runSourceCommand(const std::vector<std::string>& argv,
                                            SourceClock::time_point deadline, std::size_t maxBytes);

// The whole content of the file at path, opened read-only with `flags`
// added; nothing when it cannot be opened or read, or holds more than
// maxBytes.
std::optional<std::string> readFileCapped(const std::string& path, std::size_t maxBytes, int flags);

}  // namespace scrmeter
