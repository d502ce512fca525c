#pragma once
// The help window: the program's HTML help pages (data/help/<topic>, or a language's own in
// data/help/<language>/ when it has the page), shown in one window that stays open beside
// the program. Topics are named as the program has always named them ("::/BROWSER.htm").

#include <QString>
#include <QWidget>

#include <string>
#include <vector>

class QTextBrowser;

namespace vrx::gui {

// The page file of a topic, or empty when the topic is not a bare "*.htm" name or no folder
// has it. For a language "deutsch.lng" the folder help/deutsch/ is tried before help/.
QString HelpPagePath(const QString& topic, const std::string& languageFileName,
                     const std::vector<std::string>& folders);

class THelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit THelpWindow(QWidget* parent = nullptr);

    // Shows a topic in the program's help window (made on first use). False when no page was
    // found; the window then says so.
    static bool ShowTopic(const QString& topic);
    static THelpWindow* instance();

    // The language of the help pages: the one chosen at start (set once by the shell).
    static std::string& Language();

    bool showPage(const QString& topic);
    const QString& topic() const { return topic_; }
    QTextBrowser* browser() const { return browser_; }

private:
    QTextBrowser* browser_ = nullptr;
    QString topic_;
};

}  // namespace vrx::gui
