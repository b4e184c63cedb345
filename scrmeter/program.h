// The ruler's whole run, from its command line to its exit status: the
// usage text or the version, the output file checked before the ruler
// starts, the terminal taken over and handed back, and the output written.
#pragma once

namespace scrmeter {

// Runs scrmeter with main's arguments; returns the exit status (0 done,
// 1 a failure, 2 a usage error).
int runScrmeter(int argc, char** argv);

}  // namespace scrmeter
