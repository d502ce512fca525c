/*
 * Asks flistxattr only for the list's size; zero means no attributes.
 */
#include "platform/ExtendedAttributeProbe.h"

#include <sys/xattr.h>

namespace vrx::os {

bool hasExtendedAttributes(int fd) { return ::flistxattr(fd, nullptr, 0) != 0; }

}  // namespace vrx::os
