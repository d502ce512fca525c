#include "cli/CliSupport.h"
#include "cli/Commands.h"

namespace vrx::cli {

int findCommand(int, char**) { return usageError("find", "not available in this build yet"); }

}  // namespace vrx::cli
