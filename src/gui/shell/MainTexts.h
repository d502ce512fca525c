/*
 * Pairs the number of each interface text with its English wording, as one constant table that can
 * be walked to fill the translator. It also holds texts outside the two ranges named below: names
 * and hints for four tools.
 */
#pragma once
// The main window's own interface texts (ids 408..469 and 700..708) with their English
// defaults; the translator holds them, a language file may override them.

#include <utility>

namespace vrx::gui {

// The pointer refers to a string literal, which lives as long as the program, so nothing has to be
// freed.
struct MainText {
    int id;
    const char* english;
};

// The entries are not sorted, since 1800 stands before 500, and ids such as 410 and 449 are
// absent, so an id must be looked up by comparing and not by position. Each id may occur only
// once. An ampersand marks the menu letter: "Sho&w" opens with Alt+W.
inline constexpr MainText kMainTexts[] = {
    {408, "Brief"}, {409, "Full"}, {411, "Options"}, {412, "Invert selection"}, {413, "Clear Basket"},
    {414, "F3 View"}, {415, "F4 Edit"}, {416, "F5 Copy"}, {417, "F6 RenMov"}, {418, "F7 MkDir"},
    {419, "F8 Delete"}, {420, "Exit the program"}, {421, "Exit"}, {422, "Search:"}, {423, "Tools"},
    {424, "&Files"}, {425, "Start operation..."}, {426, "Reread source"}, {427, "Add network drive"},
    {428, "Disconnect network drive"}, {429, "Properties"}, {430, "Exit"}, {431, "&View"},
    {432, "Operations"}, {436, "Options"}, {437, "&Mark"}, {438, "Select Group"}, {439, "Unselect Group"},
    {440, "Select All"}, {441, "Unselect All"}, {442, "Invert Selection"}, {443, "Select Successful"},
    {444, "Select Unchanged"}, {445, "Select Failed"}, {446, "Sho&w"}, {447, "Brief"}, {448, "Full"},
    {450, "All files"}, {451, "Custom"}, {452, "Name"}, {453, "Extension"}, {454, "Date"}, {455, "Size"},
    {456, "Reverse order"}, {457, "&Help"}, {458, "Contents"}, {459, "Home page"},
    {460, "Feedback and Technical support"}, {461, "Tip Of The Day"}, {464, "About..."},
    {465, "Tutorials"}, {466, "Pl&ug-ins"}, {467, "Get new plug-ins"}, {468, "What is plug-in"},
    {469, "Add to Favorites"}, {700, "Browser"}, {701, "Browse the files"}, {702, "Send to Basket"},
    {703, "Save Basket list to file..."}, {704, "Load Basket list from file..."},
    {705, "Undo last operation"}, {706, "There is no operation to undo."}, {707, "Files put back:"},
    {708, "Files left as they are:"},
    // Tool names and hints until the tool windows register their own.
    {800, "Finder"}, {801, "Find files by name, date, size, attributes, duplicates and content"},
    {1800, "Renamer"}, {1801, "Give many files new names at once"},
    {500, "Replacer"}, {501, "Find and replace text in many files"},
    {300, "Batch Replacer"}, {301, "Apply a table of replacements to many files"},
};

}  // namespace vrx::gui
