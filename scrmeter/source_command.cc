#include "scrmeter/source_command.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "base/io.h"

extern char** environ;

namespace scrmeter {

namespace {

void closeFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

}  // namespace

std::optional<std::string> runSourceCommand(const std::vector<std::string>& argv,
                                            SourceClock::time_point deadline,
                                            std::size_t maxBytes) {
  if (argv.empty()) return std::nullopt;
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> args = argv;
  std::vector<char*> pointers;
  for (std::string& a : args) pointers.push_back(a.data());
  pointers.push_back(nullptr);
  pid_t pid = -1;
  int spawned = ::posix_spawnp(&pid, pointers[0], &actions, nullptr, pointers.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  closeFd(out[1]);
  if (spawned != 0) {
    closeFd(out[0]);
    return std::nullopt;
  }

  std::string text;
  bool complete = false;
  for (;;) {
    char buf[16384];
    std::size_t n = 0;
    int error = 0;
    if (!base::readSomeBefore(out[0], buf, deadline, &n, &error)) break;
    if (n == 0) {
      complete = true;
      break;
    }
    if (text.size() + n > maxBytes) break;
    text.append(buf, n);
  }
  closeFd(out[0]);
  // Its output is complete, but it may still hang before it ends: it gets
  // the time that is left, then it is stopped.
  int status = 0;
  bool ended = false;
  bool reapedElsewhere = false;  // never signal a process id that may be reused
  while (complete && !ended) {
    pid_t r = ::waitpid(pid, &status, WNOHANG);
    if (r == pid) {
      ended = true;
    } else if (r < 0 && errno != EINTR) {
      reapedElsewhere = true;
      break;
    } else if (SourceClock::now() >= deadline) {
      break;
    } else {
      ::usleep(2000);
    }
  }
  if (!ended && !reapedElsewhere) {
    ::kill(pid, SIGKILL);
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  if (!ended || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return text;
}

std::optional<std::string> readFileCapped(const std::string& path, std::size_t maxBytes,
                                          int flags) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | flags);
  if (fd < 0) return std::nullopt;
  std::string data;
  char buf[16384];
  for (;;) {
    std::size_t n = 0;
    int error = 0;
    if (!base::readSome(fd, buf, &n, &error) || data.size() + n > maxBytes) {
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    data.append(buf, n);
  }
  ::close(fd);
  return data;
}

}  // namespace scrmeter
