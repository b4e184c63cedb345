// lexomat's whole run, from its command line to its exit status: the
// listing for scripts when the arguments ask for it, else the usage text,
// the version, or the interactive analyser on the terminal, taken over and
// handed back.
#pragma once

namespace lexomat {

// Runs lexomat with main's arguments; returns the exit status (0 done, 1 a
// failure, 2 a usage error; the listing's own in list_run.h).
int runLexomat(int argc, char** argv);

}  // namespace lexomat
