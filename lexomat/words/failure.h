// Failure codes. From the file-name prompt on, every way the analysis can
// stop (the end of the document included, which shows only as a read that
// found nothing) is a code handed to handleFailure, which sorts the codes
// into four kinds.
#pragma once

#include <iosfwd>

namespace lexomat {

// The design's numbers, kept as the values. `using enum` lets lexomat name
// them kNoFailure, kOutOfMemory, ... without the type's prefix.
enum class FailureCode : int {
  kNoFailure = 0,
  kOutOfMemory = 7,
  kTableFull = 9,       // what a full fixed array raises
  kBadFileNumber = 52,  // here: permission denied
  kFileNotFound = 53,
  kFileAlreadyOpen = 55,
  kDeviceIoError = 57,
  kInputPastEnd = 62,  // the end of the document
  kBadFileName = 64,
  kTooManyFiles = 67,
  kDiskNotReady = 71,
  kPathNotFound = 76,
};
using enum FailureCode;

// Shows a code as its number (in test messages and listings).
std::ostream& operator<<(std::ostream& out, FailureCode code);

enum class FailureKind {
  nameFailure,    // the message, then the name is asked again
  driveFailure,   // likewise, with the drive message
  endOfDocument,  // the results, complete
  problem,        // the results, with the notice that they are partial
};

FailureKind failureKind(FailureCode code);

// The code for an errno of open(2) or fstat(2) on the typed name.
FailureCode failureForOpenErrno(int err);
// The code for an errno of read(2) on the open document.
FailureCode failureForReadErrno(int err);

}  // namespace lexomat
