#include "cli/CliSupport.h"
#include "cli/Commands.h"

namespace vrx::cli {

int replaceCommand(int, char**) { return usageError("replace", "not available in this build yet"); }

}  // namespace vrx::cli
