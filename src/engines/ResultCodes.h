#pragma once
// Per-file result codes shared by the engines, the workers, the results model and the panel
// marks. They are bit values so a caller can test a set of them at once.

#include <string_view>

namespace vrx::engines {

inline constexpr int kResultFailed = 1;
inline constexpr int kResultSuccessful = 2;
inline constexpr int kResultNotFound = 4;
inline constexpr int kResultUnchanged = 8;
inline constexpr int kResultNotSupported = 16;
inline constexpr int kResultProtected = 64;

// The interface text id of a code's status word (10 "failed", 11 "successful", ...); 0 for a
// value that is no result code.
int ResultTextId(int code);
// The English status word of a code ("failed", "successful", "not found", "unchanged",
// "not supported", "protected from changes"); empty for a value that is no result code.
std::string_view ResultText(int code);

}  // namespace vrx::engines
