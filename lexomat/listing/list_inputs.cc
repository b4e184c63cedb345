#include "lexomat/listing/list_inputs.h"

#include <sys/stat.h>

#include <algorithm>
#include <tuple>

namespace lexomat {

namespace {

InputIdentity fromStat(const std::string& name, bool ok, const struct stat& st) {
  InputIdentity id;
  id.name = name;
  if (ok) {
    id.known = true;
    id.device = st.st_dev;
    id.inode = st.st_ino;
  }
  return id;
}

}  // namespace

std::string shownName(const std::string& name) {
  return name == "-" ? "standard input" : "'" + name + "'";
}

InputIdentity identifyByName(const std::string& name, int stdinFd) {
  if (name == "-") return identifyByFd(name, stdinFd);
  struct stat st;
  return fromStat(name, stat(name.c_str(), &st) == 0, st);
}

InputIdentity identifyByFd(const std::string& name, int fd) {
  struct stat st;
  return fromStat(name, fstat(fd, &st) == 0, st);
}

bool checkInputsDiffer(const std::vector<InputIdentity>& inputs, std::string* err) {
  // Sorted by identity, then by place, so that a repeat stands right after
  // the first time its file was given: n log n for any number of names.
  std::vector<std::size_t> known;
  for (std::size_t i = 0; i < inputs.size(); ++i)
    if (inputs[i].known) known.push_back(i);
  const auto key = [&inputs](std::size_t i) {
    return std::tuple(inputs[i].device, inputs[i].inode, i);
  };
  std::sort(known.begin(), known.end(),
            [&key](std::size_t a, std::size_t b) { return key(a) < key(b); });
  // Of all repeats, the one given first is named, beside the first time its
  // file was given.
  std::size_t repeat = inputs.size();
  std::size_t first = 0;
  std::size_t groupStart = 0;  // in `known`: the first of the current file
  for (std::size_t k = 1; k < known.size(); ++k) {
    const InputIdentity& a = inputs[known[k - 1]];
    const InputIdentity& b = inputs[known[k]];
    if (a.device != b.device || a.inode != b.inode) {
      groupStart = k;
      continue;
    }
    if (known[k] < repeat) {
      repeat = known[k];
      first = known[groupStart];
    }
  }
  if (repeat == inputs.size()) return true;
  const std::string& again = inputs[repeat].name;
  const std::string& before = inputs[first].name;
  *err = (again == before ? shownName(again) + " is given twice"
                          : shownName(again) + " is the same file as " + shownName(before)) +
         ": its words would be counted twice";
  return false;
}

}  // namespace lexomat
