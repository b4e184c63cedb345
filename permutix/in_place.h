// Editing a file in place: the substitution's result written to a
// temporary file beside it, flushed to disk and renamed over it, so the file
// is found either whole as it was or whole as edited. Its mode, owner,
// group, ACLs and extended attributes are kept; what cannot be kept, or
// would be lost by a rename (a second hard link), is refused by name.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>

#include "permutix/substitution.h"

namespace permutix {

struct InPlaceOptions {
  bool dryRun = false;  // count only: nothing is written
  size_t blockSize = kDefaultBlockSize;
  // Off: the temporary file is named from the start, as on a file system
  // without O_TMPFILE (for tests of that road).
  bool allowUnnamedTemp = true;
  // Called once the temporary file holds the first output (for tests of
  // what a signal or a failure at that point leaves).
  std::function<void()> whileWriting;
};

enum class InPlaceStatus {
  edited,     // replaced by its edited form
  unchanged,  // no occurrence: left as it was (same inode, same times)
  counted,    // a dry run counted `replaceTally` occurrences
  failed,     // left as it was; `error` says why
};

struct InPlaceResult {
  InPlaceStatus status = InPlaceStatus::failed;
  uint64_t replaceTally = 0;
  std::string error;  // what failed, without the file's name
};

// The identity of the file a name leads to, following symbolic links: the
// same file named twice, or a link and its target, is edited once.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};
bool identifyFile(const std::string& name, FileIdentity& identity);

InPlaceResult editInPlace(const std::string& name, const Substitution& substitution,
                          const InPlaceOptions& options);

}  // namespace permutix
