// The number of threads a reading takes, as both command lines give it
// (--threads N, for the listing and for the interactive program).
#pragma once

#include <string>
#include <string_view>

namespace lexomat {

// Reads N of --threads N: 1 to 1024. False, with the message in *err, for
// anything else.
bool readThreads(std::string_view text, int& threads, std::string* err);

// The threads to read on: as asked, or with 0 one per core.
int threadsToRead(int asked);

}  // namespace lexomat
