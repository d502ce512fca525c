/*
 * Turns replace and rename result codes into grid cells, the translated outcome word first and any
 * marker byte last, since the functions that read a cell back look only at its final byte.
 */
#include "results/StatusCell.h"

#include "engines/ResultCodes.h"

namespace vrx::results {

using namespace engines;

TCellMarker MarkerOf(std::string_view cell)
{
    if (cell.empty()) return TCellMarker::None;
    if (cell.back() == kMarkerFailed) return TCellMarker::Failed;
    if (cell.back() == kMarkerSuccessful) return TCellMarker::Successful;
    return TCellMarker::None;
}

std::string_view TextOf(std::string_view cell)
{
    // The cast keeps UTF-8 text whole: where char is signed, the last byte of a non-ASCII letter
    // is negative and would otherwise pass as below 5.
    if (!cell.empty() && static_cast<unsigned char>(cell.back()) < 5) cell.remove_suffix(1);
    return cell;
}

std::string EnglishText(int, std::string_view english) { return std::string(english); }

namespace {

std::string word(int code, const TTextLookup& texts) { return texts(ResultTextId(code), ResultText(code)); }

}  // namespace

std::string ReplaceStatusCell(int status, int stage, const TTextLookup& texts)
{
    switch (status) {
    case kResultFailed: {
        std::string cell = word(kResultFailed, texts);
        // The stage goes in before the marker, so stage 61 gives "failed_61" in English, then byte
        // 1.
        if (stage != 0) cell += "_" + std::to_string(stage);
        return cell + kMarkerFailed;
    }
    case kResultSuccessful: return word(status, texts) + kMarkerSuccessful;
    case kResultNotFound:
    case kResultUnchanged: return word(status, texts);
    case kResultNotSupported:
    case kResultProtected: return word(status, texts) + kMarkerFailed;
    // A code not listed counts as a failure here, while RenameStatusCell answers it with an empty
    // cell.
    default: return word(kResultFailed, texts) + kMarkerFailed;
    }
}

std::string RenameStatusCell(int status, const TTextLookup& texts)
{
    switch (status) {
    case kResultFailed: return word(status, texts) + kMarkerFailed;
    case kResultSuccessful: return word(status, texts) + kMarkerSuccessful;
    case kResultUnchanged: return word(status, texts);
    default: return {};
    }
}

}  // namespace vrx::results
