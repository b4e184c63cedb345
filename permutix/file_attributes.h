// What an edited file keeps from the one it replaces: owner and group, mode
// (set-user-ID, set-group-ID and sticky bits included), and the extended
// attributes, POSIX ACLs among them (system.posix_acl_access), where the
// file system has them.
#pragma once

#include <sys/stat.h>

#include <string>

namespace permutix {

// Gives `to` the owner and group of `from`. Done before the file is written,
// so a file whose owner or group cannot be kept is refused before any work.
bool copyOwner(const struct stat& from, int to, std::string* err);

// Gives `to` the mode and every extended attribute of the file open as
// `fromFd`. Done after the file is written, since writing clears the
// set-user-ID bit and file capabilities. An attribute that cannot be set
// fails the copy unless `to` holds it already with the same value.
bool copyModeAndAttributes(const struct stat& from, int fromFd, int to, std::string* err);

}  // namespace permutix
