#pragma once
// The whole content of an open file, read through the system-call seam.

#include <string>

namespace vrx {

// Appends everything from the descriptor's position to its end; false on a read error.
bool ReadToEnd(int fd, std::string& content);

}  // namespace vrx
