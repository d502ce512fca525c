#pragma once
// Whether an open file carries extended attributes (ACLs included), so copies of plain files
// can skip the attribute copy and its system calls.

namespace vrx::os {

// False only when the file certainly has none; an error answers true, so the caller copies.
bool hasExtendedAttributes(int fd);

}  // namespace vrx::os
