// Reading the document: the named file opened as typed, read in large blocks
// and cut in memory into pieces of at most 255 characters, one line or part
// of a line each (a dot each on the processing screen); the pieces of a line
// are put together again, as the words of a line are read from the whole
// line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "lexomat/words/failure.h"

namespace lexomat {

inline constexpr std::size_t kPieceLimit = 255;
// A line longer than this many bytes is handed over in windows: each ends
// after the first blank from its kWindowBytes-th byte on (so a window holds
// at least this much, and no word is cut), the last at the line's end.
// Memory stays within a window and the longest stretch without a blank.
inline constexpr std::size_t kWindowBytes = std::size_t{1} << 20;

struct DocumentReader {
  int fd = -1;                       // the open document, -1 before it is opened
  std::vector<char> block;           // bytes read and not yet cut into pieces
  std::size_t next = 0;              // first unused byte of block
  std::size_t filled = 0;            // bytes of block in use
  bool ended = false;                // the file's end or a Ctrl-Z has been met
  bool afterCarriageReturn = false;  // the last piece ended at a CR
  bool pieceEndsLine = false;        // the last piece ended its line (it was not full)
  std::string lineRest;              // read past the last window's end, for the next
  bool midLine = false;              // a window ended: the next text goes on in its line
  std::string piece;                 // readLine's room for a piece
  std::size_t blockSize = 1 << 18;
  std::uint64_t bytesRead = 0;  // of the document so far, for a progress line
  int readError = 0;            // errno of the read that failed, for a message
  int openError = 0;            // errno of the open that failed (0: no system reason)
  // Today's rules (--unicode): the text is UTF-8, a piece holds at most 255
  // characters, U+0085, U+2028 and U+2029 end a line too, and a Ctrl-Z is an
  // ordinary character.
  bool unicode = false;
  // Seen by the classic rules, for the hints of the listing for scripts: a
  // valid multi-byte UTF-8 letter, and a Ctrl-Z with more of the file after
  // it.
  bool sawUtf8Letter = false;
  bool ctrlZBeforeEnd = false;
  // Called before a read of the document that would have to wait (a pipe,
  // a slow device), so the screen can be brought up to date first.
  std::function<void()> beforeWait;
};

// True when a read of fd would wait for data to arrive (a pipe, a slow
// device): the moment for beforeWait.
bool wouldWait(int fd);

// Opens `name` exactly as typed (relative to the current directory) as the
// document; kNoFailure or the failure code for handleFailure.
FailureCode openDocument(DocumentReader& reader, const std::string& name);
// Reads from an already open descriptor (the reader does not own it until
// given it; closeDocument closes whatever fd holds).
void adoptDocument(DocumentReader& reader, int fd);
void closeDocument(DocumentReader& reader);

// The next piece into `piece`. A piece ends at CR, CR LF or LF (not part of
// the piece) or after 255 characters; NULs are dropped; a Ctrl-Z or the end
// of the file ends the document, the characters before it still forming a
// last piece. Returns kNoFailure with a piece (possibly empty),
// kInputPastEnd when nothing is left, or a read failure code. With
// reader.unicode, the rules of today's text (above) apply.
// pieceEndsLine tells whether the piece ended its line.
FailureCode readPiece(DocumentReader& reader, std::string& piece);

// The next line into `line`, its pieces put together again (NULs dropped,
// the line end left out), or the next window of a line longer than
// kWindowBytes. `pieces`: the pieces read for it (its dots); `lineStart`:
// it begins a line (false for a line's second and later windows). The same
// codes as readPiece; a line a read failure cut short is not handed over.
FailureCode readLine(DocumentReader& reader, std::string& line, int& pieces, bool& lineStart);

}  // namespace lexomat
