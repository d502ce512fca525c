#pragma once
// Shortening paths and labels to a pixel width. The width of a text is measured by a function
// the caller gives (the GUI passes its font metrics), so the algorithms live here.
// Paths split at "/"; a leading "/" is the root. There is no drive prefix on Linux.

#include <functional>
#include <string>
#include <string_view>

namespace vrx {

using TextWidth = std::function<int(std::string_view)>;

// One shortening step on a folder text such as "/dir1/dir2/": successive steps on "/a/b/c/"
// give "/.../b/c/", "/.../c/", "/.../", then "/".
std::string CutFirstFolder(std::string_view dir);

// Drops leading folders (shown as ".../") until the path fits maxWidth; the bare file name is
// the shortest result, even when it is still too wide.
std::string ShortenPathToWidth(std::string_view path, const TextWidth& width, int maxWidth);

// The text when it fits; otherwise the longest prefix of whole characters that fits, with ".."
// appended (the result may then be wider than maxWidth by the width of "..").
std::string FitTextToWidth(std::string_view text, const TextWidth& width, int maxWidth);

}  // namespace vrx
