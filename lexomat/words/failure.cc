#include "lexomat/words/failure.h"

#include <cerrno>
#include <ostream>

namespace lexomat {

FailureKind failureKind(FailureCode code) {
  switch (code) {
    case kBadFileNumber:
    case kFileNotFound:
    case kBadFileName:
    case kPathNotFound: return FailureKind::nameFailure;
    case kDiskNotReady: return FailureKind::driveFailure;
    case kInputPastEnd: return FailureKind::endOfDocument;
    default: return FailureKind::problem;
  }
}

FailureCode failureForOpenErrno(int err) {
  switch (err) {
    case ENOENT:
    case ENOTDIR:  // a directory on the way is missing (it is a file)
      return kFileNotFound;
    case EISDIR:
    case ENAMETOOLONG:
    case ELOOP: return kBadFileName;
    case EACCES:
    case EPERM: return kBadFileNumber;  // a name failure: the user can type another
    case ENOMEDIUM:
    case ENODEV:
    case ENXIO: return kDiskNotReady;
    case ENOMEM: return kOutOfMemory;
    case EMFILE:
    case ENFILE: return kTooManyFiles;
    default: return kDeviceIoError;
  }
}

FailureCode failureForReadErrno(int err) { return err == ENOMEM ? kOutOfMemory : kDeviceIoError; }

std::ostream& operator<<(std::ostream& out, FailureCode code) {
  return out << static_cast<int>(code);
}

}  // namespace lexomat
