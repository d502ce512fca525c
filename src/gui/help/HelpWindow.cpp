/*
 * Finds help pages on disk and shows them in one shared window. ShowTopic creates that window when
 * there is none, has it load the page, and places it on the screen if it was not yet visible. A
 * topic is first reduced to a bare file name and then searched for in the data folders, with the
 * chosen language's version first. Links between pages take the same path as topics, while web
 * links leave the program.
 */
#include "gui/help/HelpWindow.h"

#include <QApplication>
#include <QScreen>
#include <QShortcut>

#include "platform/FileInfo.h"
#include "platform/ProgramFolders.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace vrx::gui {

namespace {
// The window deletes itself when closed; QPointer then turns null, and the next ShowTopic makes a
// new one.
QPointer<THelpWindow> g_window;

// Turns "::/BROWSER.htm" into "BROWSER.htm". A name with a slash, a leading dot or an ending other
// than lower-case ".htm" gives an empty string, so a topic cannot lead out of the help folders.
QString pageName(const QString& topic)
{
    QString name = topic;
    if (name.startsWith("::/")) name = name.mid(3);
    static const QRegularExpression kBare("^[A-Za-z0-9_.-]+\\.htm$");
    if (!kBare.match(name).hasMatch() || name.startsWith('.')) return {};
    return name;
}
}  // namespace

QString HelpPagePath(const QString& topic, const std::string& languageFileName, const std::vector<std::string>& folders)
{
    const QString name = pageName(topic);
    if (name.isEmpty()) return {};
    QString language = QString::fromStdString(languageFileName);
    if (language.endsWith(".lng", Qt::CaseInsensitive)) language.chop(4);
    // A language name with a slash or a leading dot is dropped, and the search goes on with the
    // plain help folder.
    if (language.contains('/') || language.startsWith('.')) language.clear();
    // The order of folders outranks the language: a plain page in the first folder is taken before
    // a translated one in the second.
    for (const std::string& folder : folders) {
        const QString help = QString::fromStdString(os::joinPath(folder, "help"));
        QStringList candidates;
        if (!language.isEmpty()) candidates << help + "/" + language + "/" + name;
        candidates << help + "/" + name;
        for (const QString& path : candidates)
            if (QFileInfo(path).isFile()) return path;
    }
    return {};
}

// Returned by reference so that it can be assigned. showPage reads it on each call, so a new value
// takes effect with the next page.
std::string& THelpWindow::Language()
{
    static std::string language;
    return language;
}

THelpWindow::THelpWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName("HelpWindow");
    setWindowTitle("Vornix Help");
    resize(760, 560);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    browser_ = new QTextBrowser(this);
    browser_->setObjectName("helpBrowser");
    browser_->setAccessibleName(windowTitle());
    // The browser reports clicked links but does not follow them; the handler below decides where
    // they go.
    browser_->setOpenLinks(false);
    column->addWidget(browser_);
    auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(close, &QShortcut::activated, this, &QWidget::close);
    // Pages link to each other by name; web addresses go to the desktop's browser.
    connect(browser_, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        if (url.scheme() == "http" || url.scheme() == "https") {
            QDesktopServices::openUrl(url);
            return;
        }
        // Just the file name of a link is kept and looked up as a topic, so a translated page can
        // link to one that exists in plain help alone.
        const QString name = url.fileName();
        if (!name.isEmpty()) showPage(name);
        // Done after showPage, because the anchor is sought in the page now loaded.
        if (url.hasFragment()) browser_->scrollToAnchor(url.fragment());
    });
}

THelpWindow* THelpWindow::instance() { return g_window.data(); }

bool THelpWindow::ShowTopic(const QString& topic)
{
    if (!g_window) {
        g_window = new THelpWindow;
        g_window->setAttribute(Qt::WA_DeleteOnClose);
        // An open help window does not keep the program running after its last main window has
        // closed.
        g_window->setAttribute(Qt::WA_QuitOnClose, false);
    }
    const bool found = g_window->showPage(topic);
    // A window already on screen keeps the place and size the user gave it.
    if (!g_window->isVisible()) {
        // Centred on the screen the program is on, never partly off it.
        const QWidget* active = QApplication::activeWindow();
        QScreen* screen = active != nullptr ? active->screen() : QGuiApplication::primaryScreen();
        if (screen != nullptr) {
            const QRect room = screen->availableGeometry();
            // At most nine tenths of the free area: on 800 by 600 the 760 by 560 window shrinks to
            // 720 by 540.
            const QSize size = g_window->size().boundedTo(room.size() * 9 / 10);
            g_window->resize(size);
            g_window->move(room.center() - QPoint(size.width() / 2, size.height() / 2));
        }
    }
    g_window->show();
    g_window->raise();
    g_window->activateWindow();
    return found;
}

bool THelpWindow::showPage(const QString& topic)
{
    topic_ = topic;
    const QString path = HelpPagePath(topic, Language(), os::dataFolders());
    if (path.isEmpty()) {
        // The topic is escaped because the message is set as HTML.
        browser_->setHtml("<p>There is no help page \"" + topic.toHtmlEscaped() + "\".</p>");
        return false;
    }
    browser_->setSearchPaths({QFileInfo(path).absolutePath()});
    browser_->setSource(QUrl::fromLocalFile(path));
    // Read after setSource, since the title comes from the loaded page.
    setWindowTitle(browser_->documentTitle().isEmpty() ? QString("Vornix Help") : browser_->documentTitle());
    browser_->setAccessibleName(windowTitle());   // the page's title, for screen readers
    return true;
}

}  // namespace vrx::gui
