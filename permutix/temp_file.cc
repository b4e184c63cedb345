#include "permutix/temp_file.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <random>

#include "permutix/failure_text.h"

namespace permutix {

namespace {

// The one named temporary file that exists at a time, for the signal
// handler: set and cleared with the signals blocked, so the handler never
// sees half of it.
int gCleanupDirFd = -1;
char gCleanupName[NAME_MAX + 1];
volatile sig_atomic_t gCleanupArmed = 0;

constexpr int kEndingSignals[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGTERM, SIGPIPE,   SIGALRM,
                                  SIGUSR1, SIGUSR2, SIGXFSZ, SIGXCPU, SIGVTALRM, SIGPROF};

extern "C" void removeTempAndEnd(int signal) {
  if (gCleanupArmed) ::unlinkat(gCleanupDirFd, gCleanupName, 0);
  gCleanupArmed = 0;
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

// Blocks the ending signals for as long as it lives.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t held;
    sigemptyset(&held);
    for (int signal : kEndingSignals) sigaddset(&held, signal);
    ::sigprocmask(SIG_BLOCK, &held, &previous_);
  }
  ~SignalsHeld() { ::sigprocmask(SIG_SETMASK, &previous_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

void arm(const TempFile& temp) {
  gCleanupDirFd = temp.dirFd;
  std::memcpy(gCleanupName, temp.name.c_str(), temp.name.size() + 1);
  gCleanupArmed = 1;
}

std::string hiddenName(const std::string& base) {
  static std::mt19937_64 random{std::random_device{}()};
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string name = "." + base.substr(0, NAME_MAX - 32) + ".permutix-";
  for (int i = 0; i < 10; ++i) name += kLetters[random() % (sizeof kLetters - 1)];
  return name;
}

// O_TMPFILE is missing from the file system, or from the kernel.
bool lacksTmpfile(int errorNumber) {
  return errorNumber == EOPNOTSUPP || errorNumber == EISDIR || errorNumber == EINVAL;
}

}  // namespace

void removeTempFilesOnSignals() {
  for (int signal : kEndingSignals) {
    struct sigaction current {};
    if (::sigaction(signal, nullptr, &current) != 0) continue;
    // What the caller chose to ignore stays ignored.
    if (current.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = removeTempAndEnd;
    sigemptyset(&action.sa_mask);
    for (int other : kEndingSignals) sigaddset(&action.sa_mask, other);
    ::sigaction(signal, &action, nullptr);
  }
}

bool makeTempFile(const std::string& dir, const std::string& base, bool allowUnnamed,
                  TempFile& temp, std::string* err) {
  temp = TempFile{};
  temp.dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (temp.dirFd < 0) {
    *err = failure("cannot open its directory " + dir, errno);
    return false;
  }
  if (allowUnnamed) {
    temp.fd = ::openat(temp.dirFd, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (temp.fd >= 0) {
      temp.unnamed = true;
      return true;
    }
    if (!lacksTmpfile(errno)) {
      *err = failure("cannot make a temporary file in " + dir, errno);
      ::close(temp.dirFd);
      temp.dirFd = -1;
      return false;
    }
  }
  for (int attempt = 0; attempt < 100; ++attempt) {
    SignalsHeld held;
    temp.name = hiddenName(base);
    temp.fd = ::openat(temp.dirFd, temp.name.c_str(),
                       O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (temp.fd >= 0) {
      arm(temp);
      return true;
    }
    if (errno != EEXIST) break;
  }
  *err = failure("cannot make a temporary file in " + dir, errno);
  temp.name.clear();
  ::close(temp.dirFd);
  temp.dirFd = -1;
  return false;
}

bool replaceWithTempFile(TempFile& temp, const std::string& base, std::string* err) {
  if (temp.unnamed) {
    // A name is needed for the rename; linkat cannot replace a file.
    const std::string self = "/proc/self/fd/" + std::to_string(temp.fd);
    for (int attempt = 0;; ++attempt) {
      SignalsHeld held;
      temp.name = hiddenName(base);
      // AT_EMPTY_PATH needs CAP_DAC_READ_SEARCH; /proc's link does not.
      int linked = ::linkat(temp.fd, "", temp.dirFd, temp.name.c_str(), AT_EMPTY_PATH);
      if (linked != 0 && errno != EEXIST)
        linked = ::linkat(AT_FDCWD, self.c_str(), temp.dirFd, temp.name.c_str(), AT_SYMLINK_FOLLOW);
      if (linked == 0) {
        temp.unnamed = false;
        arm(temp);
        break;
      }
      if (errno != EEXIST || attempt == 100) {
        *err = failure("cannot name the temporary file", errno);
        temp.name.clear();
        discardTempFile(temp);
        return false;
      }
    }
  }
  if (::renameat(temp.dirFd, temp.name.c_str(), temp.dirFd, base.c_str()) != 0) {
    *err = failure("cannot rename the temporary file over it", errno);
    discardTempFile(temp);
    return false;
  }
  {
    SignalsHeld held;
    gCleanupArmed = 0;
    temp.name.clear();
  }
  // The rename itself reaches the disk only with its directory.
  const int synced = ::fsync(temp.dirFd);
  const int syncError = errno;
  discardTempFile(temp);
  if (synced != 0 && syncError != EINVAL && syncError != EROFS) {
    *err = failure("cannot flush its directory to disk", syncError);
    return false;
  }
  return true;
}

void discardTempFile(TempFile& temp) {
  SignalsHeld held;
  if (!temp.name.empty()) ::unlinkat(temp.dirFd, temp.name.c_str(), 0);
  temp.name.clear();
  gCleanupArmed = 0;
  if (temp.fd >= 0) ::close(temp.fd);
  if (temp.dirFd >= 0) ::close(temp.dirFd);
  temp.fd = temp.dirFd = -1;
}

}  // namespace permutix
