#pragma once
// Why a file ended as it did, beside its result code: the system's error number, the engine's
// own words ("not a regular file", "the document is encrypted"), or both ("creating the
// temporary file" with EACCES). Empty when there is nothing more to say.

#include <string>
#include <string_view>

namespace vrx::engines {

struct TReason {
    int Errno = 0;      // 0 when no system call failed
    std::string Text;   // what was being done, or the engine's own reason

    bool empty() const { return Errno == 0 && Text.empty(); }
    // "Text: strerror(Errno)", or either alone; empty for an empty reason.
    std::string Describe() const;
};

// A failed system call: what was being done, and the error it gave.
TReason SystemReason(std::string_view operation, int error);
// The engine's own reason, with no system error behind it.
TReason EngineReason(std::string_view text);
// Why a file of this kind (st_mode) is not rewritten: "a named pipe, not a regular file", ...
TReason NotRegularReason(unsigned mode);

}  // namespace vrx::engines
