// The inputs of --list and --merge as messages name them, and told apart by
// what they are, not by how they are named: a file given twice (under one
// name or two, or standard input twice) would have its words counted twice.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace lexomat {

// The input as messages name it: 'NAME', or standard input for "-".
std::string shownName(const std::string& name);

// Which file an input is: its device and inode, when they could be read.
struct InputIdentity {
  std::string name;  // as given; "-" for standard input
  bool known = false;
  dev_t device = 0;
  ino_t inode = 0;
};

// The identity of the file named (of `stdinFd` for "-"); unknown when it
// cannot be looked at (opening it then says why).
InputIdentity identifyByName(const std::string& name, int stdinFd);
// The identity of an open input.
InputIdentity identifyByFd(const std::string& name, int fd);

// False, with a message naming both, when an input is the same file as an
// earlier one.
bool checkInputsDiffer(const std::vector<InputIdentity>& inputs, std::string* err);

}  // namespace lexomat
