// The line every program of the toolkit gives for --version, and the
// licence line under it, made in one place.
#pragma once

#include <string>
#include <string_view>

namespace base {

// "PROGRAM (textkit) VERSION", a line end, the licence line and a line end.
std::string versionText(std::string_view program);

}  // namespace base
