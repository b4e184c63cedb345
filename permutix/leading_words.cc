#include "permutix/leading_words.h"

#include <algorithm>

namespace permutix {

bool isLeadingWord(std::string_view word) {
  return word == "--in-place" || word == "--dry-run" || word == "--pairs";
}

bool splitLeadingWords(std::span<const std::string_view> words, LeadingWords& leading,
                       std::string* err) {
  leading = LeadingWords{};
  size_t at = 0;
  for (; at < words.size(); ++at) {
    if (words[at] == "--in-place")
      leading.inPlace = true;
    else if (words[at] == "--dry-run")
      leading.dryRun = true;
    else if (words[at] == "--pairs")
      leading.pairs = true;
    else
      break;
  }
  std::span<const std::string_view> rest = words.subspan(at);
  if (leading.dryRun && !leading.inPlace) {
    *err = "--dry-run counts what --in-place would replace: it needs --in-place";
    return false;
  }
  if (!leading.inPlace) {
    leading.commandWords = rest;
    return true;
  }
  auto end = std::find(rest.begin(), rest.end(), std::string_view("--"));
  if (end == rest.end()) {
    *err = "--in-place needs the FILE names, then --, then the strings";
    return false;
  }
  leading.files.assign(rest.begin(), end);
  if (leading.files.empty()) {
    *err = "--in-place needs at least one FILE before --";
    return false;
  }
  leading.commandWords = rest.subspan(static_cast<size_t>(end - rest.begin()) + 1);
  return true;
}

}  // namespace permutix
