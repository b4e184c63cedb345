#include "lexomat/screens/file_name.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace lexomat {

namespace {

// The home directory of `user` ("" for the one running the program), or ""
// when there is none to be had.
std::string homeOf(const std::string& user) {
  if (user.empty()) {
    // The shell's own choice: $HOME first, the password database after.
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
  }
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry;
  passwd* found = nullptr;
  for (;;) {
    const int err = user.empty()
                        ? getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found)
                        : getpwnam_r(user.c_str(), &entry, buffer.data(), buffer.size(), &found);
    if (err == ERANGE && buffer.size() < (std::size_t{1} << 20)) {
      buffer.resize(buffer.size() * 2);
      continue;
    }
    break;
  }
  return found != nullptr && found->pw_dir != nullptr ? found->pw_dir : "";
}

}  // namespace

std::string expandHome(const std::string& name) {
  if (name.empty() || name[0] != '~') return name;
  const std::size_t slash = name.find('/');
  const std::string user =
      name.substr(1, slash == std::string::npos ? std::string::npos : slash - 1);
  const std::string home = homeOf(user);
  if (home.empty()) return name;
  return home + (slash == std::string::npos ? std::string() : name.substr(slash));
}

}  // namespace lexomat
