// A command line of long options read as GNU programs read theirs, by the C
// library's getopt_long: an option may be abbreviated to any beginning that
// names it alone (--cap for --capacity), its value follows an equals sign or
// comes as the next argument (taken as it stands, even "-" or "--"),
// options and operands may come in any order, and "--" ends the options.
// Every argument that begins with "-" and is not one of the options (a
// single "-" aside, which is an operand) is refused.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace base {

struct LongOption {
  std::string_view name;  // without the leading "--"
  int code;               // what the reading gives back for it; above 255
  // What its value is, for "option '--NAME' needs NEEDS"; empty when it
  // takes none.
  std::string_view needs;
};

// One argument as it was read.
struct GivenArgument {
  enum class Kind { option, operand, refused };
  Kind kind = Kind::operand;
  int code = 0;          // the option's code
  std::string value;     // the option's value, the operand, or why it was refused
  std::string argument;  // the argument as it was written
  std::string name;      // the option's whole name, with "--"
};

// Reads `args` (the words after the program's name) against `options`, from
// the start every time: every option, operand and refused argument in the
// order given. The reading goes on past a refused argument, so that a caller
// can still see what else was given. A refusal's message names the argument;
// one that is no option at all is an "unrecognised `unknownKind`".
std::vector<GivenArgument> readLongOptions(const std::vector<std::string>& args,
                                           std::span<const LongOption> options,
                                           std::string_view unknownKind);

// "option '--NAME' is ambiguous: --A or --B" when the argument ("--NAME" or
// "--NAME=VALUE") begins the names of more than one of `options`, as the
// reading refuses it; empty otherwise.
std::string ambiguity(std::string_view argument, std::span<const LongOption> options);

}  // namespace base
