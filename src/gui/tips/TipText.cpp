/*
 * Supplies the tips and computes their layout without touching a widget: the caller passes in a
 * function that measures text. LoadTips() returns an empty list when it finds nothing, leaving the
 * choice of BuiltInTips() to the caller. RightToLeftTip() rewrites a tip before it is laid out,
 * and JustifyTip() turns the result into positioned words.
 */
#include "gui/tips/TipText.h"

#include "platform/FileInfo.h"

#include <QFile>

namespace vrx::gui {

QStringList BuiltInTips()
{
    return {
        "     You can switch to Replacer mode by pressing Ctrl+4",
        "     You can easy rename file in the browser grid by pressing Shift+F6",
        "     You can select all files by pressing Ctrl+Gray Plus",
        "     You can switch to Finder mode by pressing Ctrl+2 or Alt+F7",
        "     You can search MS Word and MS Excel files by text string",
        "     You can switch from \"Tools Panel\" (Batch Replacer, Replacer, Finder) to \"Panel of files\" by pressing Ctrl+L",
        "     To go to the parent folder (one level up) press BackSpace key",
        "     You can switch to Browser mode by pressing Ctrl+1",
        "     You can switch to Batch Replacer mode by pressing Ctrl+5",
        "     You can start operation (Replace, Find) by pressing Ctrl+S",
    };
}

QStringList LoadTips(const std::string& languageFileName, const std::vector<std::string>& folders)
{
    const std::string name = languageFileName + ".tip";
    // A language name containing a slash yields no tips, and no folder is tried.
    if (name.find('/') != std::string::npos) return {};
    for (const std::string& folder : folders) {
        QFile file(QString::fromStdString(os::joinPath(folder, name)));
        if (!file.open(QIODevice::ReadOnly)) continue;
        QStringList tips;
        for (QString line : QString::fromUtf8(file.readAll()).split('\n')) {
            if (line.endsWith('\r')) line.chop(1);
            // Trimming serves the test alone; the line keeps its leading blanks, which indent the
            // tip.
            if (!line.trimmed().isEmpty()) tips << line;
        }
        // The first file that opens decides, even if it holds only blank lines; later folders are
        // not consulted.
        return tips;
    }
    return {};
}

std::vector<PlacedWord> JustifyTip(const QString& tip, int boxWidth, int lineHeight,
                                   const std::function<int(const QString&)>& widthOf)
{
    // A box of 319 leaves 291: 12 on the left and 16 on the right stay free.
    const int usable = boxWidth - 28;
    const int x0 = 12;
    const int blank = widthOf(" ");
    std::vector<PlacedWord> placed;
    int y = 0;
    QStringList pending;
    int pendingWidth = 0;   // the words and one blank between neighbours
    auto wordWidth = [&](const QString& w) { return w.isEmpty() ? 0 : widthOf(w); };
    auto draw = [&](const QStringList& words, int gap) {
        int x = x0;
        for (const QString& w : words) {
            placed.push_back({w, x, y});
            x += wordWidth(w) + gap;
        }
        y += lineHeight;
    };
    // Splitting at single blanks turns each extra blank into an empty word of width 0. Five
    // leading blanks thus become five empty words, which push the first real word five gaps to the
    // right.
    for (const QString& word : tip.split(' ')) {
        const int w = wordWidth(word);
        if (pendingWidth + blank + w <= usable) {
            pendingWidth += pending.isEmpty() ? w : blank + w;
            pending << word;
            continue;
        }
        if (pending.size() >= 2) {
            int sum = 0;
            for (const QString& p : pending) sum += wordWidth(p);
            // The space left over is shared among the gaps, which takes at least two words to
            // avoid dividing by zero. Three words totalling 270 in 291 get gaps of 21 / 2 = 10,
            // and the odd pixel stays at the right edge.
            draw(pending, (usable - sum) / static_cast<int>(pending.size() - 1));
            pending = QStringList{word};
            pendingWidth = w;
        } else {
            pending << word;
            draw(pending, blank);
            pending.clear();
            pendingWidth = 0;
        }
    }
    // The last line is drawn with normal blanks, not stretched.
    if (!pending.isEmpty()) draw(pending, blank);
    return placed;
}

QString RightToLeftTip(const QString& tip)
{
    QStringList words;
    int spare = 0;
    for (const QString& token : tip.split(' ')) {
        if (token.isEmpty())
            ++spare;
        else
            words << token;
    }
    auto mirror = [](QString w, QChar open, QChar close) {
        // A word with both marks, such as "(F1)", stays as it is; "(Ctrl" becomes "Ctrl)" and "F)"
        // becomes "(F".
        if (w.startsWith(open) && !w.endsWith(close))
            w = w.mid(1) + close;
        else if (w.endsWith(close) && !w.startsWith(open))
            w = open + w.left(w.size() - 1);
        return w;
    };
    // Two leading blanks before "Press (Ctrl F)" give those two blanks, then " (F Ctrl) Press".
    QString out(spare, ' ');
    for (auto it = words.crbegin(); it != words.crend(); ++it)
        out += ' ' + mirror(mirror(*it, '(', ')'), '"', '"');
    return out;
}

}  // namespace vrx::gui
