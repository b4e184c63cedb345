#include "permutix/help_text.h"

namespace permutix {

namespace {

// The help text as the pieces it is written in, one after another. The
// "global search" usage line is one long line of two pieces; it is written
// as it stands, without regard to the width of the screen.
constexpr std::string_view kHelpPieces[] = {
    "\n",
    "permutix.exe V1.1\n",
    "textkit: a toolkit of three text utilities\n",
    "\n",
    "\"PERMUTIX\" is a filter.. it uses standard i/o.\n",
    "\n",
    "Typical usages:\n",
    "\n",
    "type FILENAME | permutix SEARCH_STR REPLACE_STR > FILENAME (global search ",
    "                                                             and replace)\n",
    "type FILENAME | permutix STRING SAME_STRING  > NUL (count char sequence)\n",
    "type FILENAME | permutix \\r\\n \\0 > FILENAME     (strip CR-LFs)\n",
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

constexpr size_t helpLength() {
  size_t total = 0;
  for (std::string_view piece : kHelpPieces) total += piece.size();
  return total;
}

// The pieces joined once, at compile time, so the text goes out in a single
// write.
struct JoinedHelp {
  char text[helpLength()];
  constexpr JoinedHelp() : text{} {
    size_t at = 0;
    for (std::string_view piece : kHelpPieces)
      for (char c : piece) text[at++] = c;
  }
};

constexpr JoinedHelp kJoinedHelp;

}  // namespace

std::string_view helpText() { return {kJoinedHelp.text, sizeof kJoinedHelp.text}; }

}  // namespace permutix
