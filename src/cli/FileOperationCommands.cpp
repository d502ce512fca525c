#include "cli/CliSupport.h"
#include "cli/Commands.h"

namespace vrx::cli {

int copyCommand(int, char**) { return usageError("copy", "not available in this build yet"); }
int moveCommand(int, char**) { return usageError("move", "not available in this build yet"); }
int deleteCommand(int, char**) { return usageError("delete", "not available in this build yet"); }

}  // namespace vrx::cli
