#include "permutix/help_text.h"

namespace permutix {

namespace {

// The help text as the pieces it is written in, one after another. Its
// examples are in the form that loses nothing on Linux: the file read through
// `<`, the result written to another file (a redirection into the file being
// read empties it first), counting thrown away to /dev/null, and the escapes
// in the shell's single quotes, which bash would otherwise take away.
constexpr std::string_view kHelpPieces[] = {
    "\n",
    "permutix V" TEXTKIT_VERSION "\n",
    "textkit: a toolkit of three text utilities\n",
    "\n",
    "\"PERMUTIX\" is a filter.. it uses standard i/o.\n",
    "\n",
    "Typical usages:\n",
    "\n",
    "permutix SEARCH_STR REPLACE_STR < FILENAME > NEWFILE (global search and replace)\n",
    "permutix STRING SAME_STRING < FILENAME > /dev/null (count char sequence)\n",
    "permutix '\\r\\n' '\\0' < FILENAME > NEWFILE (strip CR-LFs)\n",
    "\n",
    "Strings may be quoted with \"'s. Precede embedded \"'s with \\.\n",
    "To include the following in string:   Use:\n",
    "Return character                      \\r or \\13\n",
    "Newline (linefeed)                    \\n or \\10\n",
    "Newpage (formfeed)                    \\f or \\12\n",
    "No  character (nothing)               \\0 -- DON'T use this in conjunction\n",
    "                                                   with other characters\n",
    "Precede \"'s, spaces, \\'s and any other funnies with \\.\n",
    "Any character may be represented by \\<decimal val of char>\n",
};

// Every line fits an 80-column terminal.
constexpr std::string_view kUsageText =
    "Usage: permutix SEARCH REPLACE < INPUT > OUTPUT\n"
    "       permutix --pairs SEARCH REPLACE [SEARCH REPLACE ...] < INPUT > OUTPUT\n"
    "       permutix [--pairs] [--dry-run] --in-place FILE... -- SEARCH REPLACE ...\n"
    "Copies standard input to standard output, writing REPLACE in place of every\n"
    "occurrence of SEARCH (found left to right, never overlapping), and reports\n"
    "the number of replacements on standard error. A third string is ignored:\n"
    "permutix reads only standard input.\n"
    "\n"
    "Each argument is one string; put it in the shell's single quotes. Escapes:\n"
    "  \\n line feed   \\r carriage return   \\t tab   \\f form feed   \\b backspace\n"
    "  \\DDD the byte of decimal value DDD (\\9 is a tab, \\65 is A)\n"
    "  \\0 ends the string: '\\0' as REPLACE deletes every occurrence\n"
    "  \\ before any other character makes it literal (\\\\, \\\")\n"
    "A \"quoted section\" is taken literally: escapes are not decoded in it, and a\n"
    "backslash there makes the next character literal and is dropped.\n"
    "\n"
    "Leading words, exactly as written and only before everything else:\n"
    "  --pairs     several pairs in one pass: at each position the leftmost\n"
    "              occurrence of any SEARCH wins, the longest of those starting\n"
    "              there; replacements are never searched again\n"
    "  --in-place  edit each FILE (names taken as they are, up to --): the result\n"
    "              goes to a temporary file beside it, flushed to disk and renamed\n"
    "              over it, keeping mode, owner, group, ACLs and attributes; a file\n"
    "              without an occurrence is not touched; each file's count is told\n"
    "  --dry-run   with --in-place: count only, write nothing\n"
    "\n"
    "Examples:\n"
    "  permutix '\\r\\n' '\\n' < dos.txt > unix.txt   convert DOS line ends to Unix\n"
    "  permutix '\\r\\n' '\\0' < in.txt > out.txt     delete CR-LF pairs, joining lines\n"
    "  permutix the the < book.txt > /dev/null     count \"the\", in words too\n"
    "  permutix --pairs cat dog dog cat < in.txt > out.txt        swap two words\n"
    "  permutix --pairs '\\r\\n' '\\n' '\\r' '\\n' < in.txt > out.txt  DOS, Mac to Unix\n"
    "  permutix --in-place notes.txt todo.txt -- colour color     edit two files\n"
    "\n"
    "Never redirect the output into the file being read: the shell empties it\n"
    "before permutix reads it. Edit it with --in-place instead.\n"
    "\n"
    "permutix --version prints the version. The manual: man permutix\n";

// Sums the piece sizes so that the array in JoinedHelp can be sized from them; adding or editing a
// piece needs no count changed by hand. A view made from a literal ends at its first NUL, so a
// backslash shown in the text must be doubled: "\\0" is two characters, whereas "\0" would cut off
// the rest of its piece.
constexpr size_t helpLength() {
  size_t total = 0;
  for (std::string_view piece : kHelpPieces) total += piece.size();
  return total;
}

// The pieces joined once, at compile time, so the text goes out in a single
// write.
struct JoinedHelp {
  // Exactly the total, with no room for a terminating NUL.
  char text[helpLength()];
  constexpr JoinedHelp() : text{} {
    // Runs on across pieces: the first is 1 byte and the second 18, so the third starts at offset
    // 19. It ends equal to helpLength(), as both loops walk the same array.
    size_t at = 0;
    for (std::string_view piece : kHelpPieces)
      for (char c : piece) text[at++] = c;
  }
};

// Being constexpr forces the joining to happen in the compiler, where a write past the array would
// be a compile error.
constexpr JoinedHelp kJoinedHelp;

}  // namespace

// The size is passed explicitly because the array has no terminator; callers must use the view's
// length and not treat data() as a C string.
std::string_view helpText() { return {kJoinedHelp.text, sizeof kJoinedHelp.text}; }

std::string_view usageText() { return kUsageText; }

}  // namespace permutix
