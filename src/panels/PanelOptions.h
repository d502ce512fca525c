#pragma once
// The bits of the general option word that the panel model reads, and the texts it shows.
// The word itself belongs to the settings; callers pass it in, so the model keeps no globals.

#include <cstdint>
#include <string>

namespace vrx::panels {

inline constexpr std::uint32_t kOptionFolderSizeOnSpace = 0x1;
inline constexpr std::uint32_t kOptionChooseFilesOnly = 0x8;
inline constexpr std::uint32_t kOptionShowHidden = 0x80;
inline constexpr std::uint32_t kOptionChooseSentToBasket = 0x4000;
inline constexpr std::uint32_t kOptionUpperCaseLook = 0x8000;

// Text ids of the texts the model produces; the caller fetches them from the translator.
inline constexpr int kTextParentRow = 34;          // "[..]"
inline constexpr int kTextFolderSize = 35;         // "<DIR>"
inline constexpr int kTextErrorCaption = 36;       // "error!"
inline constexpr int kTextFileNotFound = 37;       // "File not found"
inline constexpr int kTextChooseFolders = 23;      // "You must select folder(s). (Not file(s))!"
inline constexpr int kTextChooseFiles = 24;        // "You must select file(s). (Not folder(s))!"
inline constexpr int kTextNothingChosen = 39;      // "No files selected!"

// The English defaults of the texts above, for callers without a translator.
std::string DefaultPanelText(int id);

}  // namespace vrx::panels
