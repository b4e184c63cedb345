// The usage text of --help, shared by the interactive program and the
// listing for scripts.
#pragma once

namespace lexomat {

inline constexpr const char* kUsage =
    "Usage: lexomat\n"
    "       lexomat --list [OPTIONS] FILE\n"
    "       lexomat --help | --version\n"
    "\n"
    "An interactive word-frequency analyser for plain text documents.\n"
    "It asks which punctuation may stay attached to words and whether\n"
    "digits belong to words, reads the document named at its prompt, and\n"
    "lists every different word with its frequency, alphabetically.\n"
    "\n"
    "With --list it analyses FILE ('-' for standard input) the same way with\n"
    "no screen: standard output receives one line per different word in the\n"
    "listing's order, the frequency, a tab and the word; standard error\n"
    "receives the two totals.\n"
    "\n"
    "  --list          analyse FILE with no screen, for scripts\n"
    "  --begin CHARS   keep these special characters at the beginning of words\n"
    "  --end CHARS     keep these special characters at the end of words\n"
    "  --either CHARS  keep these special characters at either end of words\n"
    "  --no-digits     digits do not belong to words\n"
    "  --capacity N    hold N different words instead of 2900 (0: no limit)\n"
    "  --threads N     read with N threads (default: one per core)\n"
    "  --help          show this help and exit\n"
    "  --version       show the version and exit\n"
    "\n"
    "CHARS may hold any of the special characters "
    "!\"&'()*+,-./:;<=>?@[\\]^_`{|}~\n"
    "\n"
    "Exit status with --list: 0 the whole document was analysed; 1 it could\n"
    "not be read, or the listing could not be written; 2 a usage error;\n"
    "3 the table was full, and the listing covers the part read.\n";

}  // namespace lexomat
