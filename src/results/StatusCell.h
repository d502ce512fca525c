#pragma once
// A status cell is its outcome text followed, in some cases, by one marker byte: 1 (shown red,
// a failure) or 2 (shown green, a success). The marker is never shown as a character.

#include <functional>
#include <string>
#include <string_view>

namespace vrx::results {

inline constexpr char kMarkerFailed = '\x01';
inline constexpr char kMarkerSuccessful = '\x02';

enum class TCellMarker { None, Failed, Successful };

TCellMarker MarkerOf(std::string_view cell);
// The cell without a marker byte (any last byte below 5 counts as one).
std::string_view TextOf(std::string_view cell);

// Looks up an interface text by id; the default gives the English text passed with it.
using TTextLookup = std::function<std::string(int id, std::string_view english)>;
std::string EnglishText(int id, std::string_view english);

// The status cell of a replace result: code 1 "failed" (or "failed_E" for an engine stage E),
// 2 "successful", 4 "not found", 8 "unchanged", 16 "not supported", 64 "protected from changes".
std::string ReplaceStatusCell(int status, int stage, const TTextLookup& texts = EnglishText);
// The status cell of a rename result: 1 failed, 2 successful, 8 unchanged (others give "").
std::string RenameStatusCell(int status, const TTextLookup& texts = EnglishText);

}  // namespace vrx::results
