// Running a check as an ordinary user. The tests run as root on the build
// machines, and permissions do not stop root, so a check of what a file's
// mode forbids runs in a child that has given up root for "nobody" (65534).
#pragma once

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace textkit_test {

enum class ChildResult { passed, failed, noUserChange, died };

// Runs `check` in a child process without root (as itself when not root)
// and says whether it returned true.
inline ChildResult runUnprivileged(const std::function<bool()>& check) {
  const pid_t child = fork();
  if (child < 0) return ChildResult::died;
  if (child == 0) {
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
      _exit(2);
    _exit(check() ? 0 : 1);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return ChildResult::died;
  switch (WEXITSTATUS(status)) {
    case 0: return ChildResult::passed;
    case 2: return ChildResult::noUserChange;
    default: return ChildResult::failed;
  }
}

}  // namespace textkit_test
