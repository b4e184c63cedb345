#include "permutix/file_attributes.h"

#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

#include "permutix/failure_text.h"

namespace permutix {

namespace {

// The file system keeps no extended attributes (or none of this kind).
bool noAttributes(int errorNumber) { return errorNumber == ENOTSUP || errorNumber == ENOSYS; }

// Reads into `value` with calls that say how much room they need; a value
// that grows between the two calls is read again.
template <typename Read>
bool readSized(Read read, std::vector<char>& value, int* error) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    ssize_t size = read(nullptr, 0);
    if (size < 0) {
      *error = errno;
      return false;
    }
    value.resize(static_cast<size_t>(size));
    if (size == 0) return true;
    size = read(value.data(), value.size());
    if (size >= 0) {
      value.resize(static_cast<size_t>(size));
      return true;
    }
    if (errno != ERANGE) {
      *error = errno;
      return false;
    }
  }
  *error = ERANGE;
  return false;
}

}  // namespace

bool copyOwner(const struct stat& from, int to, std::string* err) {
  if (::fchown(to, from.st_uid, from.st_gid) == 0) return true;
  *err = failure("refused: its owner and group (" + std::to_string(from.st_uid) + ":" +
                     std::to_string(from.st_gid) + ") cannot be kept",
                 errno);
  return false;
}

bool copyModeAndAttributes(const struct stat& from, int fromFd, int to, std::string* err) {
  if (::fchmod(to, from.st_mode & 07777) != 0) {
    *err = failure("cannot keep its mode", errno);
    return false;
  }
  std::vector<char> names;
  int errorNumber = 0;
  if (!readSized([&](char* into, size_t room) { return ::flistxattr(fromFd, into, room); }, names,
                 &errorNumber)) {
    if (noAttributes(errorNumber)) return true;
    *err = failure("cannot list its extended attributes", errorNumber);
    return false;
  }
  std::vector<char> value, present;
  for (size_t at = 0; at < names.size();) {
    const char* name = names.data() + at;
    at += std::strlen(name) + 1;
    if (!readSized([&](char* into, size_t room) { return ::fgetxattr(fromFd, name, into, room); },
                   value, &errorNumber)) {
      if (errorNumber == ENODATA) continue;  // removed meanwhile
      *err = failure(std::string("cannot read its extended attribute ") + name, errorNumber);
      return false;
    }
    if (::fsetxattr(to, name, value.data(), value.size(), 0) == 0) continue;
    const int setError = errno;
    // Set by the system itself (a security label, say), as it should be.
    if (readSized([&](char* into, size_t room) { return ::fgetxattr(to, name, into, room); },
                  present, &errorNumber) &&
        present == value)
      continue;
    *err = failure(std::string("cannot keep its extended attribute ") + name, setError);
    return false;
  }
  return true;
}

}  // namespace permutix
