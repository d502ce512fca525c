#pragma once
// Basket list files: one full path per line, UTF-8, lines ended by "\n". A path is written as
// it is, byte for byte (blanks, tabs, "#" and every other character included), except three:
// a backslash is written "\\", a line feed "\n" and a carriage return "\r", so every name
// Linux allows fits on one line. Nothing is trimmed and no line is a comment. Reading undoes
// exactly that; a backslash before any other character stays a backslash, and a "\r" that
// ends a line (a list edited on another system) is dropped.

#include "panels/Basket.h"

#include <string>
#include <string_view>

namespace vrx::panels {

std::string EscapeBasketLine(std::string_view path);
std::string UnescapeBasketLine(std::string_view line);

struct BasketListResult {
    bool ok = false;
    int error = 0;      // errno when the file could not be read or written
    int added = 0;
    int skipped = 0;    // lines not added: the file is gone, a duplicate, or no absolute path
};

// Every entry of every shown node of the master, nodes in number order, entries in name
// order; written to a temporary sibling and renamed over the file.
BasketListResult SaveBasketList(const TBasket& basket, const std::string& path);
// What SaveBasketList writes.
std::string BasketListText(const TBasket& basket);
// Replaces the Basket by the files the list names; lines for files that are gone are skipped.
// When the file cannot be read the Basket is left as it was.
BasketListResult LoadBasketList(TBasket& basket, const std::string& path, std::uint32_t options);

}  // namespace vrx::panels
