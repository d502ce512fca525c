#pragma once
// Name comparison without regard to letter case, by the program's case mapping, done in place
// on the stored bytes. Plain ASCII runs are folded inline; the first other byte hands the rest
// to os::compareIgnoreCase, so both agree on every input.

#include <string_view>

namespace vrx::panels {

// <0, 0, >0 ignoring letter case.
int CompareNames(std::string_view a, std::string_view b);
// The same order, with names that differ only in letter case told apart by their bytes. On
// Linux "Readme" and "README" are two files, so identity (Basket duplicates, merges, folder
// nodes) uses this one.
int CompareNamesExact(std::string_view a, std::string_view b);

}  // namespace vrx::panels
