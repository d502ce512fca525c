#pragma once
// The content test of a search with a regular expression.

#include "engines/RegexPattern.h"
#include "engines/RegexStream.h"

#include <atomic>
#include <string>

namespace vrx::engines {

// Whether the file holds a match, read in pieces as the engine reads it. False for a file that
// cannot be read, one in which a match would reach further than maxReach, and when stop is set.
bool RegexFileContains(const TRegex& regex, const std::string& fileName, const std::atomic<bool>* stop,
                       std::size_t maxReach = kDefaultRegexReach);

}  // namespace vrx::engines
