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

// The directory a new file of this name would be made in.
std::string directoryOf(const std::string& name) {
  std::size_t slash = name.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return name.substr(0, slash);
}

bool endsWithLineEnd(const std::string& text) { return !text.empty() && text.back() == '\n'; }

}  // namespace

// Asked with the effective ids, as open() would; the checks only look.
bool checkOutputFile(const char* name, std::string* err) {
  const auto refuse = [&](const char* what, int error) {
    *err = failure(what, name, error);
    return false;
  };
  if (*name == '\0') return refuse("cannot create", ENOENT);
  struct stat st;
  if (::stat(name, &st) == 0) {
    if (S_ISDIR(st.st_mode)) return refuse("cannot write", EISDIR);
    if (::faccessat(AT_FDCWD, name, W_OK, AT_EACCESS) != 0) return refuse("cannot write", errno);
    return true;
  }
  if (errno != ENOENT) return refuse("cannot create", errno);
  // A name that ends in "/" can only be a directory.
  const std::string path = name;
  if (path.back() == '/') return refuse("cannot create", EISDIR);
  const std::string dir = directoryOf(path);
  if (::stat(dir.c_str(), &st) != 0) return refuse("cannot create", errno);
  if (!S_ISDIR(st.st_mode)) return refuse("cannot create", ENOTDIR);
  if (::faccessat(AT_FDCWD, dir.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
    return refuse("cannot create", errno);
  return true;
}

bool writeOutput(const MeterState& state, const std::string& screenText, const char* name,
                 std::string* err) {
  if (!hasOutput(state)) return true;
  const std::string text = outputText(state, screenText);
  if (name == nullptr) {
    int error = 0;
    if (base::writeAll(STDOUT_FILENO, text, &error)) return true;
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
  int error = 0;
  base::writeAll(outFile, text, &error);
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
  int error = 0;
  if (base::writeAll(plan.standardOutput, text, &error)) return delivered;
  errs->push_back(failure("cannot write to", "standard output", error));
  return false;
}

}  // namespace scrmeter
