// scrmeter: an on-screen ruler over the text already on the terminal.
//
//   scrmeter [--full] [FILE]
#include "scrmeter/program.h"

int main(int argc, char** argv) { return scrmeter::runScrmeter(argc, argv); }
