// The usage text of --help, shared by the interactive program and the
// listing for scripts.
#pragma once

namespace lexomat {

// Holds the whole help text as one constant string, ready to be written out as it stands. The
// compiler joins the adjacent literals, so each printed line carries its own newline and no comma
// may come between them. The sentence about CHARS has no newline after its first half, which keeps
// the list of special characters on the same line; the quote and the backslash in that list are
// escaped. Figures such as the 2900 words and the exit statuses 0 to 3 are plain text, not taken
// from constants, so a change in behaviour must be repeated here by hand.
inline constexpr const char* kUsage =
    "Usage: lexomat [--unicode] [--capacity N] [FILE]\n"
    "       lexomat --list [OPTIONS] FILE\n"
    "       lexomat --help | --version\n"
    "\n"
    "An interactive word-frequency analyser for plain text documents.\n"
    "It asks which punctuation may stay attached to words and whether\n"
    "digits belong to words, reads FILE (or the document named at its\n"
    "prompt, where ~ is a home directory), and lists every different word\n"
    "with its frequency, alphabetically. In the listing: PgDn, PgUp; Home\n"
    "or Ctrl-PgUp the first page, End or Ctrl-PgDn the last; T the totals;\n"
    "Esc ends.\n"
    "\n"
    "With --list it analyses FILE ('-' for standard input) the same way with\n"
    "no screen: standard output receives one line per different word in the\n"
    "listing's order, the frequency, a tab and the word; standard error\n"
    "receives the two totals.\n"
    "\n"
    "  --unicode       read the document as UTF-8 text of today (below)\n"
    "  --capacity N    hold N different words instead of 2900 (0: no limit)\n"
    "  --list          analyse FILE with no screen, for scripts\n"
    "  --begin CHARS   keep these special characters at the beginning of words\n"
    "  --end CHARS     keep these special characters at the end of words\n"
    "  --either CHARS  keep these special characters at either end of words\n"
    "  --no-digits     digits do not belong to words\n"
    "  --threads N     read with N threads (default: one per core)\n"
    "  --help          show this help and exit\n"
    "  --version       show the version and exit\n"
    "\n"
    "CHARS may hold any of the special characters "
    "!\"&'()*+,-./:;<=>?@[\\]^_`{|}~\n"
    "\n"
    "By default the classic rules of plain ASCII text apply: a sentence ends\n"
    "where . ? or ! is followed by TWO blanks; a tab is part of a word; a\n"
    "Ctrl-Z ends the document; a byte above 127 is never kept at a word's\n"
    "end, so UTF-8 letters are cut off the ends of words. With --unicode the\n"
    "document is read as UTF-8: letters and digits of every script belong\n"
    "to words, curly quotes and dashes count as their ASCII forms, one blank\n"
    "after a sentence mark ends a sentence, tabs and other white space\n"
    "separate words, and Ctrl-Z is an ordinary character.\n"
    "\n"
    "Exit status with --list: 0 the whole document was analysed; 1 it could\n"
    "not be read, or the listing could not be written; 2 a usage error;\n"
    "3 the table was full, and the listing covers the part read.\n";

}  // namespace lexomat
