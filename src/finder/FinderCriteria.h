#pragma once
// What the Finder window's controls hold, and how a search turns them into the filter of its
// result set. The window (or vrx find) fills FinderCriteria; WriteFinderFilter and
// PrepareFinderState do the rest of the start sequence up to creating the worker.

#include "core/FileTimes.h"
#include "panels/PanelState.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vrx::finder {

// A three-state attribute box: grey adds no condition.
enum class AttributeBox { Grey, Checked, Unchecked };

// Index of cmbSign: "equal", "more than ", "less than".
enum class SizeSign { Equal = 0, MoreThan = 1, LessThan = 2 };
// Index of cmbSize: "bytes", "Kbytes", "Mbytes".
enum class SizeUnit { Bytes = 0, Kilobytes = 1, Megabytes = 2 };
// The content type choice.
enum class TermsMode { Phrase, Or, And };

// Duplicate kinds (the filter's word kept for the Finder). Same content is our own addition:
// equal size, then equal bytes.
inline constexpr std::uint32_t kDuplicateSameName = 1;
inline constexpr std::uint32_t kDuplicateSameSize = 2;
inline constexpr std::uint32_t kDuplicateSameContent = 4;

struct FinderCriteria {
    // "&General"
    std::string searchFor = "*.*";
    std::vector<std::string> searchPaths;
    bool recurse = true;
    // "&Advanced"
    bool duplicates = false;
    bool sameName = true;
    bool sameSize = true;
    bool sameContent = false;
    bool dateBetween = false;
    LocalDateTime dateFirst{};                       // the window keeps 00:00:00
    LocalDateTime dateEnd{1970, 1, 1, 23, 59, 59, 0}; // and 23:59:59
    bool notOlderThan = false;
    int notOlderAmount = 0;                          // never negative
    int notOlderUnit = 0;                            // cmbRange index, TimeUnit
    bool fileSize = false;
    SizeSign sizeSign = SizeSign::Equal;
    std::uint64_t sizeValue = 0;
    SizeUnit sizeUnit = SizeUnit::Bytes;
    AttributeBox archive = AttributeBox::Grey;
    AttributeBox readOnly = AttributeBox::Grey;
    AttributeBox hidden = AttributeBox::Grey;
    AttributeBox directory = AttributeBox::Grey;
    AttributeBox system = AttributeBox::Grey;
    // "By Con&tent"
    bool findText = false;
    std::string textToFind;
    bool caseSensitive = false;
    TermsMode termsMode = TermsMode::Phrase;
    // Below the pages
    bool onlyChosen = false;
};

// The duplicate kind of the criteria: 1 same name + 2 same size (+ 4 same content).
std::uint32_t DuplicateKind(const FinderCriteria& criteria);

// Writes the filter in the order of the start sequence: duplicates, attribute boxes, enabled,
// size, "Date between", "Not older than" (which wins when both are set).
void WriteFinderFilter(const FinderCriteria& criteria, panels::TEntryFilter& filter);

// Start sequence steps 1 to 3: a fresh result set for the search (10 nodes, 300 entries, the
// mask text, 10000 bytes of text), its filter, and ViewFlags 2.
void PrepareFinderState(const FinderCriteria& criteria, panels::TstateOfBrowser& state);

inline constexpr std::uint32_t kViewFinderResults = 2;

}  // namespace vrx::finder
