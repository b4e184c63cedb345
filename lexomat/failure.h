// Failure codes. From the file-name prompt on, every way the analysis can
// stop (the end of the document included, which shows only as a read that
// found nothing) is a small integer code handed to handleFailure, which sorts
// the codes into four kinds.
#pragma once

namespace lexomat {

using FailureCode = int;

inline constexpr FailureCode kNoFailure = 0;
inline constexpr FailureCode kOutOfMemory = 7;
inline constexpr FailureCode kTableFull = 9;  // what a full fixed array raises
inline constexpr FailureCode kBadFileNumber = 52;  // here: permission denied
inline constexpr FailureCode kFileNotFound = 53;
inline constexpr FailureCode kFileAlreadyOpen = 55;
inline constexpr FailureCode kDeviceIoError = 57;
inline constexpr FailureCode kInputPastEnd = 62;  // the end of the document
inline constexpr FailureCode kBadFileName = 64;
inline constexpr FailureCode kTooManyFiles = 67;
inline constexpr FailureCode kDiskNotReady = 71;
inline constexpr FailureCode kPathNotFound = 76;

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
