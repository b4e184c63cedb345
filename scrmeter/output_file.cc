#include "scrmeter/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/io.h"
#include "scrmeter/count_list.h"

namespace scrmeter {

namespace {

std::string failure(const char* what, const char* name, int error) {
  return std::string(what) + " " + name + ": " + std::strerror(error);
}

// Every byte, or the errno of the failure.
int writeAll(int fd, const std::string& text) {
  int error = 0;
  base::writeAll(fd, text, &error);
  return error;
}

// The directory a new file of this name would be made in.
std::string directoryOf(const std::string& name) {
  std::size_t slash = name.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return name.substr(0, slash);
}

// The errno that making or writing the file would meet, 0 for none. Asked
// with the effective ids, as open() would; the checks only look.
int outputFileError(const std::string& name) {
  if (name.empty()) return ENOENT;
  struct stat st;
  if (::stat(name.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return EISDIR;
    return ::faccessat(AT_FDCWD, name.c_str(), W_OK, AT_EACCESS) == 0 ? 0 : errno;
  }
  if (errno != ENOENT) return errno;
  // A name that ends in "/" can only be a directory.
  if (name.back() == '/') return EISDIR;
  const std::string dir = directoryOf(name);
  if (::stat(dir.c_str(), &st) != 0) return errno;
  if (!S_ISDIR(st.st_mode)) return ENOTDIR;
  return ::faccessat(AT_FDCWD, dir.c_str(), W_OK | X_OK, AT_EACCESS) == 0 ? 0 : errno;
}

bool endsWithLineEnd(const std::string& text) { return !text.empty() && text.back() == '\n'; }

}  // namespace

bool checkOutputFile(const char* name, std::string* err) {
  struct stat st;
  const bool exists = ::stat(name, &st) == 0;
  if (int error = outputFileError(name)) {
    *err = failure(exists ? "cannot write" : "cannot create", name, error);
    return false;
  }
  return true;
}

bool writeOutput(const MeterState& state, const std::string& screenText, const char* name,
                 std::string* err) {
  if (!hasOutput(state)) return true;
  const std::string text = outputText(state, screenText);
  if (name == nullptr) {
    int error = writeAll(STDOUT_FILENO, text);
    if (error == 0) return true;
    *err = failure("cannot write to", "standard output", error);
    return false;
  }

  int outFile;
  do {
    outFile = ::open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  } while (outFile < 0 && errno == EINTR);
  if (outFile < 0) {
    *err = failure("cannot create", name, errno);
    return false;
  }
  int error = writeAll(outFile, text);
  // A file system that is full or gone may only say so when the file is
  // closed; that, too, is a copy not made.
  if (::close(outFile) != 0 && error == 0 && errno != EINTR) error = errno;
  if (error == 0) return true;
  *err = failure("cannot write", name, error);
  return false;
}

bool deliverOutput(const MeterState& state, const std::string& screenText, const OutputPlan& plan,
                   std::vector<std::string>* errs) {
  if (!hasOutput(state)) return true;
  bool delivered = true;
  if (plan.fileName != nullptr) {
    std::string failed;
    if (writeOutput(state, screenText, plan.fileName, &failed)) return true;
    errs->push_back(failed + "; the output went to standard output instead");
    delivered = false;
  }
  std::string text = outputText(state, screenText);
  if (plan.standardOutputIsTerminal && !endsWithLineEnd(text)) text += '\n';
  int error = writeAll(plan.standardOutput, text);
  if (error == 0) return delivered;
  errs->push_back(failure("cannot write to", "standard output", error));
  return false;
}

}  // namespace scrmeter
