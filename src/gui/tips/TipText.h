#pragma once
// The pure parts of the tip of the day: the tip list, the fully justified word wrap and the
// right-to-left rewrite.

#include <QString>
#include <QStringList>

#include <functional>
#include <string>
#include <vector>

namespace vrx::gui {

// The ten tips used when no tips file can be read (each begins with five blanks).
QStringList BuiltInTips();

// The tips file of a language: language file name + ".tip" (".tip" for English), looked up
// by that bare name in the data folders only. One tip per line; blank lines are skipped.
// Empty when the file is missing, unreadable or holds no tip.
QStringList LoadTips(const std::string& languageFileName, const std::vector<std::string>& folders);

struct PlacedWord {
    QString word;
    int x = 0;
    int y = 0;   // top of the line
};

// Lays a tip out in a box of boxWidth: usable width boxWidth - 28 from x = 12, lines
// lineHeight apart from y = 0. Every line but the last is stretched to the usable width when
// it holds at least two words; a line of one word (however long) and the last line keep
// single blanks.
std::vector<PlacedWord> JustifyTip(const QString& tip, int boxWidth, int lineHeight,
                                   const std::function<int(const QString&)>& widthOf);

// The right-to-left form of a tip: words in reverse order, each after one blank, blanks that
// separate nothing in front; an opening bracket or quote that ends up on the wrong side of
// its word moves to the other side.
QString RightToLeftTip(const QString& tip);

}  // namespace vrx::gui
