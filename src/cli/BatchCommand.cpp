#include "cli/CliSupport.h"
#include "cli/Commands.h"

namespace vrx::cli {

int batchCommand(int, char**) { return usageError("batch", "not available in this build yet"); }

}  // namespace vrx::cli
