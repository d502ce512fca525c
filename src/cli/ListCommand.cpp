#include "cli/CliSupport.h"
#include "cli/Commands.h"

namespace vrx::cli {

int listCommand(int, char**) { return usageError("list", "not available in this build yet"); }

}  // namespace vrx::cli
