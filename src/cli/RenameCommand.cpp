#include "cli/CliSupport.h"
#include "cli/Commands.h"

namespace vrx::cli {

int renameCommand(int, char**) { return usageError("rename", "not available in this build yet"); }

}  // namespace vrx::cli
