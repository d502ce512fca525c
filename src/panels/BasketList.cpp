/*
 * Writes the Basket's paths to a text file and reads such a file back. Saving joins folder and
 * name, escapes the result and commits it through a temporary file. Loading splits the text into
 * lines, undoes the escapes and adds each usable path to a working copy, which then replaces the
 * master in one move.
 */
#include "panels/BasketList.h"

#include "core/ReadToEnd.h"
#include "panels/FolderListing.h"
#include "panels/MultiFolder.h"
#include "platform/Files.h"
#include "platform/SystemCalls.h"

#include <cerrno>

namespace vrx::panels {

std::string EscapeBasketLine(std::string_view path)
{
    std::string out;
    out.reserve(path.size());
    for (const char c : path) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c; break;
        }
    }
    return out;
}

std::string UnescapeBasketLine(std::string_view line)
{
    std::string out;
    out.reserve(line.size());
    for (std::size_t i = 0; i < line.size(); ++i) {
        // Consuming both characters of a pair keeps escaped backslashes apart from escaped line
        // feeds: the characters a, \, \, n give a, \, n, because the second backslash is already
        // used up when n is read. A lone backslash at the end of the line is copied as it is.
        if (line[i] == '\\' && i + 1 < line.size()) {
            const char next = line[i + 1];
            if (next == '\\' || next == 'n' || next == 'r') {
                out += next == '\\' ? '\\' : (next == 'n' ? '\n' : '\r');
                ++i;
                continue;
            }
        }
        out += line[i];
    }
    return out;
}

std::string BasketListText(const TBasket& basket)
{
    const TstateOfBrowser& master = basket.Master;
    std::string text;
    for (int n = 1; n <= master.NodeCount; ++n) {
        const TFolderNode& node = master.node(n);
        if ((node.Flags & kNodeShown) == 0) continue;
        for (int p = 1; p <= node.EntryCount; ++p) {
            text += EscapeBasketLine(os::joinPath(master.PathOf(node), master.NameOf(master.entry(master.EntryAt(n, p)))));
            text += '\n';
        }
    }
    return text;
}

BasketListResult SaveBasketList(const TBasket& basket, const std::string& path)
{
    const std::string text = BasketListText(basket);
    BasketListResult result;
    os::TemporarySibling temporary(path, 0644);
    // The chain stops at the first failure, so commit runs only once the whole text is written and
    // a failed write does not replace an existing list.
    if (!temporary.valid() || !os::writeAll(temporary.fd(), text.data(), text.size()) || !temporary.commit()) {
        result.error = errno;
        return result;
    }
    result.ok = true;
    result.added = basket.Master.EntryCount;
    return result;
}

namespace {

bool readWholeFile(const std::string& path, std::string& text)
{
    os::FileHandle file = os::openForReading(path);
    if (!file) return false;
    return ReadToEnd(file.get(), text);
}

}  // namespace

BasketListResult LoadBasketList(TBasket& basket, const std::string& path, std::uint32_t options)
{
    BasketListResult result;
    std::string text;
    if (!readWholeFile(path, text)) {
        result.error = errno;
        return result;
    }
    // Clearing comes after the successful read, so an unreadable file costs nothing; the copy made
    // next therefore starts empty.
    basket.Clear();
    TstateOfBrowser copy;
    basket.MakeWorkingCopy(copy);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // The last line may lack its line feed; start then moves past the end of the text and the
        // loop stops.
        if (end == std::string::npos) end = text.size();
        std::string_view line(text.data() + start, end - start);
        start = end + 1;
        // This can't hit a carriage return belonging to a name, since that one is stored as a
        // backslash and an r.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) continue;
        const std::string full = UnescapeBasketLine(line);
        const auto slash = full.rfind('/');
        // Relative paths and paths ending in a slash have no usable folder and name. The text is
        // not empty here, so front() is valid.
        if (full.front() != '/' || slash == full.size() - 1) {
            ++result.skipped;
            continue;
        }
        // "/etc/hosts" splits into "/etc" and "hosts"; for "/notes" the slash is at 0, and the
        // folder must stay "/" instead of becoming empty.
        const std::string folder = slash == 0 ? std::string("/") : full.substr(0, slash);
        const std::string name = full.substr(slash + 1);
        if (name == "." || name == "..") {   // a folder's own links are no entries
            ++result.skipped;
            continue;
        }
        const int node = FindOrAddNode(folder, copy);
        if (node > 0 && AddFileByPath(folder, name, node, copy, options))
            ++result.added;
        else
            ++result.skipped;
    }
    basket.ReplaceMaster(std::move(copy));
    result.ok = true;
    return result;
}

}  // namespace vrx::panels
