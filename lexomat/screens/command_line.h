// The command line of the interactive analyser:
//   lexomat [--unicode] [--capacity N] [--threads N] [FILE]
//   lexomat --help | --version
// read by getopt_long (base/long_options.h). FILE takes the place of the
// first file-name prompt; --capacity sizes the word table as it does for
// the listing for scripts; --unicode reads the document as UTF-8 text by
// today's rules; --threads reads it with N threads (1: on the program's one
// thread).
#pragma once

#include <span>
#include <string>
#include <vector>

#include "base/long_options.h"
#include "lexomat/screens/analyser.h"
#include "lexomat/words/word_table.h"

namespace lexomat {

struct InteractiveOptions {
  bool unicode = false;
  int capacity = kDefaultTableCapacity;  // different words; 0: no limit
  int threads = 0;                       // reading the document; 0: one per core
  bool fileGiven = false;
  std::string file;
  // --help and --version, which stand alone.
  bool help = false;
  bool version = false;
};

// Reads the arguments after the program's name (not those of the listing:
// see wantsList). False, with a one-line message naming what is wrong in
// *err, when they are not right. An argument that is none of these options
// but abbreviates several of `listing` (the listing's options) is refused
// as ambiguous among them, as the listing refuses it.
bool parseInteractiveOptions(const std::vector<std::string>& args, InteractiveOptions& options,
                             std::string* err, std::span<const base::LongOption> listing = {});

// The analyser set up as the options ask, before it runs.
void applyInteractiveOptions(Analyser& analyser, const InteractiveOptions& options);

}  // namespace lexomat
