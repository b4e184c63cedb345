// lexomat: the interactive word-frequency analyser on the terminal, or with
// --list the same analysis for scripts, with no terminal at all.
//
//   lexomat [--unicode] [--capacity N] [--threads N] [FILE]
//   lexomat --list [OPTIONS] FILE...
#include "lexomat/program.h"

int main(int argc, char** argv) { return lexomat::runLexomat(argc, argv); }
