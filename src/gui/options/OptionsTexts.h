/*
 * Pairs each numbered interface text of the options dialog with its English wording and gives
 * names to some of the ids. The table is constant data with no code of its own;
 * RegisterOptionsTexts carries it into the translator, and InstallShellExtras calls that before it
 * sets up the function that opens the dialog.
 */
#pragma once
// The options dialog's interface texts (ids 900..999) with their English defaults.

namespace vrx::gui {

struct OptionsText {
    int id;
    // Points at a string literal, so an entry can be copied freely and nothing has to be released.
    const char* english;
};

// The ids rise but leave a gap from 983 to 989, so an index cannot be worked out from an id: 990
// sits at index 83, not 90. In a button or label text, "&" marks the letter that works with Alt.
inline constexpr OptionsText kOptionsTexts[] = {
    {900, "Options"}, {901, "Layout"}, {902, "Display"}, {903, "Language"}, {904, "Browser fileview"},
    {905, "Edit/View"}, {906, "Colors"}, {907, "Confirmations"}, {908, "Operation"},
    {909, "Favorite directories"}, {910, "Plug-ins"}, {911, "Tools"}, {912, "&Ok"}, {913, "&Cancel"},
    {914, "&Save settings"}, {915, "&Apply"}, {916, "Show &main toolbar"}, {917, "Show &drive buttons"},
    {918, "Show drive buttons above &both window"}, {919, "Show drive combobo&x"},
    {920, "Show &tabstop header"}, {921, "Show cu&rrent directory"}, {922, "Show status li&ne"},
    {923, "Show &functions key buttons"}, {924, "Show status of the bas&ket line"},
    {925, "F&lat button \"Send to Basket\""}, {926, "&Show Hidden/System files"},
    {927, "C&hange the language"}, {928, "English language"}, {929, "AaBbYyZz"}, {930, "Change font"},
    {931, "Change the look for the files which are in UPPER case"}, {932, "Editor for F4"},
    {933, "Viewer for F3"}, {934, "Font color"}, {935, "Background"}, {936, "Mark color"},
    {937, "Cursor color"}, {938, "Cursor font"}, {939, "Text"}, {940, "Marked"}, {941, "Cursor"},
    {942, "default"}, {943, "black"}, {944, "white"}, {945, "yellow"}, {946, "green"}, {947, "navy"},
    {948, "teal"}, {949, "gray"}, {950, "silver"}, {951, "red"}, {952, "blue"}, {953, "aqua"},
    {954, "Deleting &non-empty directories"}, {955, "&Overwriting files"},
    {956, "Overwriting/Deleting &read-only files"}, {957, "Overwriting/Deleting &hidden/system files"},
    {958, "C&alculate space occupied by subdirectories when selection with <Space>"},
    {959, "&F8/Del deletes to Recycle Bin (Shift+F8 = delete directly)"}, {960, "Save settings on exit"},
    {961, "Restore the settings of Renamer utility on start up"},
    {962, "Select the files on \"Search results\" window after searching finished"},
    {963, "Select the files while sending them to the Basket"}, {964, "Selection (with Gray +)"},
    {965, "&Selected files only"}, {966, "Also selected d&irectories"}, {967, "Quick search (dir, file)"},
    {968, "&Ctrl+Alt+Letter"}, {969, "Al&t+Letter"}, {970, "Display name"}, {971, "Path"}, {972, "Add"},
    {973, "Update"}, {974, "Remove"}, {975, "Up"}, {976, "Down"}, {977, "Disable"}, {978, "Uninstall"},
    {979, "Directory for backup files"}, {980, "All files (*)"}, {981, "Font of the file lists:"},
    {982, "T&yping a letter in a panel starts it"},
    {990, "Code pages"}, {991, "&8-bit code page of files without a byte-order mark:"},
    {992, "&DOS code page (the Replacer's \"ASCII charset (DOS)\"):"}, {993, "From the locale (%1)"},
    {994, "Detect &UTF-16 without a byte-order mark"},
};

// The constants from here on repeat ids of the table, so renumbering an entry means changing both
// places.
inline constexpr int kTextEnglishLanguage = 928;
// The colour names must stay consecutive and in this order, because a name is reached by its
// offset: 942 + 9 = 951 is "red".
inline constexpr int kTextColourDefault = 942;   // then the eleven colour names
inline constexpr int kTextCodePages = 990;
inline constexpr int kTextAnsiCodePage = 991;
inline constexpr int kTextOemCodePage = 992;
// Holds a "%1" placeholder in the style of QString::arg, which has to be filled in before the text
// is shown.
inline constexpr int kTextCodePageFromLocale = 993;
inline constexpr int kTextDetectUtf16 = 994;

// Registers the defaults in the translator once (built-in texts survive a change of language).
void RegisterOptionsTexts();

}  // namespace vrx::gui
