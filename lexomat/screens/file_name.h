// The document's name as typed at the prompt, made into a path the way a
// shell would read it.
#pragma once

#include <string>

namespace lexomat {

// A leading "~" (alone or before "/") becomes the user's home directory, a
// leading "~user" that user's; a name whose user is unknown, and every
// other name, stays as typed.
std::string expandHome(const std::string& name);

}  // namespace lexomat
