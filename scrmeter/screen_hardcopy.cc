#include "scrmeter/screen_hardcopy.h"

#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/io.h"

namespace scrmeter {

namespace {

constexpr const char* kFileName = "hardcopy";

// The private directory and the file in it, removed when this goes.
struct PrivateFile {
  std::string dir;
  std::string path;
  ~PrivateFile() {
    if (!path.empty()) ::unlink(path.c_str());
    if (!dir.empty()) ::rmdir(dir.c_str());
  }
};

bool makePrivateFile(PrivateFile& f) {
  const char* tmp = std::getenv("TMPDIR");
  std::string base = tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp";
  std::string pattern = base + "/scrmeter-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) return false;  // mode 0700
  f.dir = pattern;
  std::string path = f.dir + "/" + kFileName;
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  f.path = path;
  ::close(fd);
  return true;
}

// Waits until the inotify descriptor reports that our file was closed after
// a write; false at the deadline.
bool waitForClosedAfterWrite(int fd, SourceClock::time_point deadline) {
  alignas(inotify_event) char buf[4096];
  for (;;) {
    std::size_t n = 0;
    int error = 0;
    if (!base::readSomeBefore(fd, buf, deadline, &n, &error) || n == 0) return false;
    for (std::size_t at = 0; at + sizeof(inotify_event) <= n;) {
      const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
      if ((e->mask & IN_CLOSE_WRITE) && e->len > 0 && std::strcmp(e->name, kFileName) == 0)
        return true;
      at += sizeof(inotify_event) + e->len;
    }
  }
}

}  // namespace

std::optional<std::string> readScreenHardcopy(const std::string& session, const std::string& window,
                                              SourceClock::time_point deadline,
                                              std::size_t maxBytes) {
  PrivateFile file;
  if (!makePrivateFile(file)) return std::nullopt;
  int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  if (watch < 0) return std::nullopt;
  // Watched before screen is asked, so that no close can be missed: screen
  // writes the file later, from its own process, after the command ends.
  if (::inotify_add_watch(watch, file.dir.c_str(), IN_CLOSE_WRITE) < 0) {
    ::close(watch);
    return std::nullopt;
  }
  std::vector<std::string> argv = {"screen", "-S", session};
  if (!window.empty()) argv.insert(argv.end(), {"-p", window});
  argv.insert(argv.end(), {"-X", "hardcopy", file.path});
  bool written = runSourceCommand(argv, deadline, maxBytes).has_value() &&
                 waitForClosedAfterWrite(watch, deadline);
  ::close(watch);
  if (!written) return std::nullopt;
  return readFileCapped(file.path, maxBytes, O_NOFOLLOW);
}

}  // namespace scrmeter
