#include "permutix/in_place.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "permutix/byte_search.h"
#include "permutix/failure_text.h"
#include "permutix/file_attributes.h"
#include "permutix/temp_file.h"

namespace permutix {

namespace {

InPlaceResult failed(std::string error) {
  InPlaceResult result;
  result.error = std::move(error);
  return result;
}

// Why a file that is not a regular one is refused.
std::string notRegular(mode_t mode) {
  const char* kind = S_ISDIR(mode)    ? "a directory"
                     : S_ISFIFO(mode) ? "a FIFO"
                     : S_ISCHR(mode)  ? "a character device"
                     : S_ISBLK(mode)  ? "a block device"
                     : S_ISSOCK(mode) ? "a socket"
                                      : "not a regular file";
  return std::string("refused: it is ") + kind;
}

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// Whether the file holds an occurrence of any search string, read a block
// at a time and stopping at the first: a file with none is read once and
// never written. Each block begins with the last bytes of the one before,
// so an occurrence across two blocks is whole in the second.
bool holdsOccurrence(int fd, const Substitution& substitution, size_t blockSize, bool& holds,
                     std::string* err) {
  holds = false;
  std::vector<PreparedSearch> searches;
  for (size_t i = 0; i < substitution.strings.size(); i += 2)
    searches.push_back(prepareSearch(substitution.strings[i]));
  const size_t carry = substitution.longestSearch() - 1;
  blockSize = std::max(blockSize, carry + 1);
  constexpr size_t kSlack = 64;  // the vector search may load a step past the end
  std::vector<char> buffer(carry + blockSize + kSlack);
  size_t kept = 0;
  for (;;) {
    ssize_t got = ::read(fd, buffer.data() + kept, blockSize);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      *err = failure("read error", errno);
      return false;
    }
    if (got == 0) return true;
    const size_t length = kept + static_cast<size_t>(got);
    for (const PreparedSearch& search : searches) {
      size_t found = 0;
      if (findOccurrences(search, buffer.data(), length, 0, &found, 1) > 0) {
        holds = true;
        return true;
      }
    }
    kept = std::min(carry, length);
    std::memmove(buffer.data(), buffer.data() + length - kept, kept);
  }
}

// Streams from the file to the temporary file, telling the test hook once
// the first output is written.
FilterStreams editStreams(int from, int to, const InPlaceOptions& options) {
  FilterStreams streams = fdStreams(from, to);
  if (options.whileWriting) {
    auto told = std::make_shared<bool>(false);
    streams.writeOutput = [write = streams.writeOutput, hook = options.whileWriting, told](
                              const iovec* pieces, int count, size_t* put, int* error) {
      const bool wrote = write(pieces, count, put, error);
      if (!*told && wrote && *put > 0) {
        *told = true;
        hook();
      }
      return wrote;
    };
  }
  return streams;
}

// Counts what a run would replace, writing nothing.
InPlaceResult countOnly(int fd, const Substitution& substitution, size_t blockSize) {
  FilterStreams streams = fdStreams(fd, -1);
  streams.writeOutput = [](const iovec* pieces, int count, size_t* put, int*) {
    size_t total = 0;
    for (int i = 0; i < count; ++i) total += pieces[i].iov_len;
    *put = total;
    return true;
  };
  FilterOutcome outcome = runSubstitution(substitution, streams, blockSize);
  if (outcome.status != FilterStatus::completed)
    return failed(failure("read error", outcome.errorNumber));
  InPlaceResult result;
  result.status = InPlaceStatus::counted;
  result.replaceTally = outcome.replaceTally;
  return result;
}

}  // namespace

bool identifyFile(const std::string& name, FileIdentity& identity) {
  struct stat info {};
  if (::stat(name.c_str(), &info) != 0) return false;
  identity = {info.st_dev, info.st_ino};
  return true;
}

InPlaceResult editInPlace(const std::string& name, const Substitution& substitution,
                          const InPlaceOptions& options) {
  // A symbolic link's target is edited, in its own directory; the link stays.
  std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(name.c_str(), nullptr),
                                                       &std::free);
  if (!resolved) return failed(std::strerror(errno));
  const std::string path = resolved.get();
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return failed(std::strerror(errno));
  if (!S_ISREG(info.st_mode)) return failed(notRegular(info.st_mode));
  if (info.st_nlink > 1)
    return failed("refused: it has " + std::to_string(info.st_nlink) +
                  " hard links, which a rename would split");
  if (!options.dryRun && ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0)
    return failed(failure("refused: it may not be written", errno));

  Descriptor file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (file.get() < 0) return failed(failure("cannot open it", errno));
  struct stat opened {};
  if (::fstat(file.get(), &opened) != 0) return failed(failure("cannot open it", errno));
  if (opened.st_dev != info.st_dev || opened.st_ino != info.st_ino)
    return failed("refused: it was replaced while being opened");

  if (options.dryRun) return countOnly(file.get(), substitution, options.blockSize);

  std::string err;
  bool holds = false;
  if (!holdsOccurrence(file.get(), substitution, options.blockSize, holds, &err))
    return failed(err);
  if (!holds) {
    InPlaceResult result;
    result.status = InPlaceStatus::unchanged;
    return result;
  }
  if (::lseek(file.get(), 0, SEEK_SET) != 0) return failed(failure("cannot read it again", errno));

  const size_t slash = path.rfind('/');
  const std::string dir = slash == 0 ? "/" : path.substr(0, slash);
  const std::string base = path.substr(slash + 1);
  TempFile temp;
  if (!makeTempFile(dir, base, options.allowUnnamedTemp, temp, &err)) return failed(err);
  if (!copyOwner(info, temp.fd, &err)) {
    discardTempFile(temp);
    return failed(err);
  }
  FilterOutcome outcome =
      runSubstitution(substitution, editStreams(file.get(), temp.fd, options), options.blockSize);
  if (outcome.status != FilterStatus::completed) {
    discardTempFile(temp);
    return failed(failure(outcome.status == FilterStatus::readFailed ? "read error" : "write error",
                          outcome.errorNumber));
  }
  InPlaceResult result;
  result.replaceTally = outcome.replaceTally;
  if (outcome.replaceTally == 0) {  // changed since it was looked at
    discardTempFile(temp);
    result.status = InPlaceStatus::unchanged;
    return result;
  }
  if (!copyModeAndAttributes(info, file.get(), temp.fd, &err)) {
    discardTempFile(temp);
    return failed(err);
  }
  if (::fsync(temp.fd) != 0) {
    const int syncError = errno;
    discardTempFile(temp);
    return failed(failure("write error", syncError));
  }
  if (!replaceWithTempFile(temp, base, &err)) return failed(err);
  result.status = InPlaceStatus::edited;
  return result;
}

}  // namespace permutix
