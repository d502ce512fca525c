#pragma once
// File URLs the office suite is given. Every byte outside the unreserved characters and "/" is
// percent-encoded, so names with spaces, "#", "%", "?" or non-ASCII letters reach the suite as
// the very same file.

#include <string>
#include <string_view>

namespace vrx::lobridge {

// "file://" + the encoded absolute path; a relative path is taken from the current folder.
std::string FileUrl(std::string_view path);

// The path a file URL names (percent escapes decoded); empty when it is no file URL.
std::string PathFromFileUrl(std::string_view url);

}  // namespace vrx::lobridge
