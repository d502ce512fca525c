/*
 * Turns the settings of the Finder window into the entry filter of a result set.
 * PrepareFinderState creates the set and has WriteFinderFilter fill its filter; TFinder later
 * reads the duplicate fields from there.
 */
#include "finder/FinderCriteria.h"

#include "platform/FileInfo.h"

namespace vrx::finder {

std::uint32_t DuplicateKind(const FinderCriteria& criteria)
{
    return (criteria.sameName ? kDuplicateSameName : 0) | (criteria.sameSize ? kDuplicateSameSize : 0) |
           (criteria.sameContent ? kDuplicateSameContent : 0);
}

void WriteFinderFilter(const FinderCriteria& c, panels::TEntryFilter& filter)
{
    filter.Duplicates = c.duplicates ? 1 : 0;
    filter.FinderWord1 = DuplicateKind(c);

    filter.ExcludedAttributes = 0;
    filter.RequiredAttributes = 0;
    // Grey matches neither test below, so its bit stays out of both masks.
    const std::pair<AttributeBox, std::uint32_t> boxes[] = {
        {c.archive, os::kAttrArchive}, {c.readOnly, os::kAttrReadOnly}, {c.hidden, os::kAttrHidden},
        {c.directory, os::kAttrDirectory}, {c.system, os::kAttrSystem}};
    for (const auto& [box, bit] : boxes) {
        if (box == AttributeBox::Unchecked) filter.ExcludedAttributes |= bit;
        if (box == AttributeBox::Checked) filter.RequiredAttributes |= bit;
    }
    filter.Enabled = true;

    // Size and date fields are written only when their box is set, so the filter should start out
    // fresh, as InitState provides.
    if (c.fileSize) {
        filter.SizeValue = c.sizeValue;
        const std::uint32_t comparison = c.sizeSign == SizeSign::Equal ? 1 : (c.sizeSign == SizeSign::MoreThan ? 3 : 2);
        const std::uint32_t unit = c.sizeUnit == SizeUnit::Bytes ? 4 : (c.sizeUnit == SizeUnit::Kilobytes ? 8 : 12);
        // More than with Kbytes gives 3 + 8 = 11, equal with bytes 1 + 4 = 5. SizeValue stays in
        // the chosen unit.
        filter.SizeMode = comparison + unit;
    }
    if (c.dateBetween) {
        filter.DateMode = 1;
        filter.FromTime = DateTimeToUtcFileTime(c.dateFirst);
        filter.ToTime = DateTimeToUtcFileTime(c.dateEnd);
    }
    if (c.notOlderThan) {
        // Overwrites the mode 1 set by the date range above.
        filter.DateMode = 2;
        filter.WithinAmount = c.notOlderAmount < 0 ? 0 : c.notOlderAmount;
        filter.WithinUnit = c.notOlderUnit;
    }
}

void PrepareFinderState(const FinderCriteria& criteria, panels::TstateOfBrowser& state)
{
    panels::InitState(state, 10, 300, criteria.searchFor, 10000);
    WriteFinderFilter(criteria, state.Filter);
    state.ViewFlags = kViewFinderResults;
}

}  // namespace vrx::finder
