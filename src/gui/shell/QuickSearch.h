#pragma once
// The quick-search box: typing the start of a name moves the active panel's cursor to the
// first entry that matches; a character that would leave no match is not accepted.

#include <QFrame>

#include <functional>

class QKeyEvent;
class QLabel;
class QLineEdit;

namespace vrx::gui {

class TBrowserForm;

QString searchCharacters(const QKeyEvent* event);

class QuickSearchBox : public QFrame {
    Q_OBJECT
public:
    explicit QuickSearchBox(QWidget* parent);

    void open(TBrowserForm* panel, QWidget* host);
    void close();
    bool isOpen() const { return isVisible(); }
    QLineEdit* edit() const { return edSearch_; }
    // Handles a key while the box is open; false when the key goes on to its target.
    bool handleKey(QKeyEvent* event);
    void setCaption(const QString& caption);

    std::function<void(bool)> onOpenChanged;   // disables and enables the menu bar

private:
    void typed(const QString& characters);
    TBrowserForm* panel_ = nullptr;
    QLineEdit* edSearch_ = nullptr;
    QLabel* caption_ = nullptr;
};

}  // namespace vrx::gui
