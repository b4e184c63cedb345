// The temporary file an in-place edit is written to, in the directory of
// the file it replaces (a rename never crosses file systems). Where the file
// system has O_TMPFILE it has no name until it is complete, so nothing is
// left behind even by SIGKILL; elsewhere it is made under a hidden name that
// is removed on every failure and on every catchable signal that ends the
// program.
#pragma once

#include <string>

namespace permutix {

struct TempFile {
  int fd = -1;
  int dirFd = -1;        // the directory it lies in, and its final name's
  std::string name;      // its name in the directory, once it has one
  bool unnamed = false;  // made with O_TMPFILE and not yet linked
};

// Installs the handlers that remove a named temporary file when a signal
// ends the program (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGALRM,
// SIGXFSZ and the like), then end it by the same signal. Once per run.
void removeTempFilesOnSignals();

// Makes a temporary file, mode 0600, in the directory `dir` for the file
// named `base` there. Without `allowUnnamed` it is named at once, as where
// the file system has no O_TMPFILE. False with *err set on failure.
bool makeTempFile(const std::string& dir, const std::string& base, bool allowUnnamed,
                  TempFile& temp, std::string* err);

// Puts the complete temporary file in the place of `base`: names it (an
// unnamed one) and renames it over `base`, then flushes the directory. On
// failure the temporary file is removed; false with *err set.
bool replaceWithTempFile(TempFile& temp, const std::string& base, std::string* err);

// Removes the temporary file, if any remains, and closes it.
void discardTempFile(TempFile& temp);

}  // namespace permutix
