// Writing what the ruler hands on: to the file named on the command line, or
// to standard output without one.
#pragma once

#include <unistd.h>

#include <string>
#include <vector>

#include "scrmeter/meter_state.h"

namespace scrmeter {

// Whether the file `name` could be created or written, asked before the
// ruler starts so that a run never ends in an output that cannot be made.
// Nothing is created, opened for writing or changed. Returns false with the
// message (naming the file and the reason) in *err when it could not.
bool checkOutputFile(const char* name, std::string* err);

// Writes the list and the screen text (count_list.h) when there is any; with
// nothing to write no file is opened, created or emptied. `name` null means
// standard output. A file is created or emptied, then written and closed.
// Returns false with the message in *err, naming the file and the error.
bool writeOutput(const MeterState& state, const std::string& screenText, const char* name,
                 std::string* err);

// Where the output of a run goes.
struct OutputPlan {
  const char* fileName = nullptr;  // null: standard output
  int standardOutput = STDOUT_FILENO;
  bool standardOutputIsTerminal = false;  // a line end is added there
};

// The whole delivery at exit: the output goes to the file, or to standard
// output without one; when the file cannot take it, it goes to standard
// output instead, so that the counts are never lost. Output that lands on a
// terminal ends with a line end, so the shell's prompt starts on a line of
// its own; a file keeps the format exactly. It goes on past a failure, so
// it returns false with the message of every failure appended to *errs, in
// order.
bool deliverOutput(const MeterState& state, const std::string& screenText, const OutputPlan& plan,
                   std::vector<std::string>* errs);

}  // namespace scrmeter
