/*
 * Builds the windows one after another and hands each to a callback while it is on screen, and
 * measures whether the texts of a given window fit. The caller picks the language with
 * useLanguage() first, since windows take their texts when they are made. each() then opens one
 * main window, shows it in its modes, and opens the dialogs over it one at a time; a dialog is
 * destroyed as soon as its visit returns. A visitor must therefore finish with the window inside
 * the callback and keep no reference to it.
 */
#pragma once
// Every window of the desktop program, made over a small sample tree in the language in
// force: the main window in each mode, every dialog and every page of the options. The label
// check and the screenshot tool both walk it.

#include "core/LanguageFiles.h"
#include "core/Translator.h"
#include "fileops/OperationHost.h"
#include "gui/fileops/OperationDialogs.h"
#include "gui/fileops/StandardQuery.h"
#include "gui/help/HelpWindow.h"
#include "gui/options/Options.h"
#include "gui/panels/BrowserForm.h"
#include "gui/panels/Favorites.h"
#include "gui/panels/PropertiesDialog.h"
#include "gui/shell/MainForm.h"
#include "gui/tips/DidYouKnow.h"
#include "panels/MultiFolder.h"
#include "platform/ProgramFolders.h"
#include "support/TempDir.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vrx::test {

// Switches the program's texts: "" English, else a language file such as "deutsch.lng".
inline void useLanguage(const std::string& language)
{
    // The defaults are loaded first so that a text the language file lacks shows in English and
    // not in the language that was in force before.
    Translator().LoadDefaultTexts();
    if (!language.empty()) LoadLanguage(Translator(), language, os::dataFolders());
    gui::THelpWindow::Language() = language;
}

class WindowGallery {
public:
    // One view of one window: show() has been called; visit it, then the next is made.
    using Visit = std::function<void(const QString& name, QWidget& window)>;

    // Lays out the tree that each() opens the panels on: Documents with three text files, Pictures
    // with one image, and one big file at the root.
    WindowGallery()
    {
        for (const char* name : {"Documents/report.txt", "Documents/notes.md", "Documents/letter-1.txt", "Pictures/holiday.png"})
            sample_.write(name, "sample");
        // A big file (sparse, nothing written) so the Size column must hold nine digits.
        std::filesystem::resize_file(sample_.write("budget.xlsx", ""), 314572800);
    }

    void each(const Visit& visit)
    {
        // The right panel opens at the root of the sample, where budget.xlsx lies, so the wide
        // Size column is in view. The left one shows Documents.
        const std::string ini = sample_.write("vrx.ini", "[MainForm]\nShowTips=0\n[BROWSER_LEFT]\nDirectory=" + sample_ / "Documents" +
                                                              "\n[BROWSER_RIGHT]\nDirectory=" + sample_.path() + "\n");
        auto context = gui::ProgramContext::forTest(ini);
        gui::TMainForm form(*context);
        form.show();
        (void)QTest::qWaitForWindowExposed(&form);
        // Indexed by the mode number itself; the empty entry 0 is a filler because the modes start
        // above it. A mode added to the range below needs a name here, or the loop reads past the
        // array.
        static const char* kModes[] = {"", "main-browser", "main-finder", "main-renamer", "main-replacer", "main-batch-replacer"};
        for (int mode = gui::kModeBrowser; mode <= gui::kModeBatchReplacer; ++mode) {
            form.SwitchMode(mode);
            settle();
            visit(kModes[mode], form);
        }
        // Puts the main window back in browser mode, so the dialogs open over the two panels
        // whatever mode the loop ended on.
        form.SwitchMode(gui::kModeBrowser);
        dialog(visit, "query-copy", [&] {
            auto q = std::make_unique<gui::TStandardQuery>(gui::TStandardQuery::Form::CopyMove, &form);
            // The question is joined from three texts, with the "%d" of the middle one filled in
            // as 3, so its length is that of a real question in the language in force.
            q->setQuestion(gui::uiText(42) + gui::uiText(46).replace("%d", "3") + gui::uiText(47));
            q->setTarget(QString::fromStdString(sample_ / "Pictures/*.*"));
            q->setSendBox(true, false, true);
            return q;
        });
        dialog(visit, "query-delete", [&] {
            auto q = std::make_unique<gui::TStandardQuery>(gui::TStandardQuery::Form::Delete, &form);
            q->setQuestion(gui::uiText(49) + gui::uiText(45).replace("%s", "report.txt") + gui::uiText(200));
            q->setSendBox(false, false, true);
            return q;
        });
        dialog(visit, "query-mask", [&] {
            auto q = std::make_unique<gui::TStandardQuery>(gui::TStandardQuery::Form::Mask, &form);
            q->setQuestion(gui::uiText(20));
            q->setTarget("*.*");
            return q;
        });
        fileops::Question overwrite;
        overwrite.type = fileops::QuestionType::Overwrite;
        overwrite.captionId = 148;
        overwrite.messageId = 63;
        overwrite.firstPath = sample_ / "Pictures/holiday.png";
        overwrite.secondPath = sample_ / "Documents/holiday.png";
        dialog(visit, "confirm-overwrite", [&] { return std::make_unique<gui::TCopyConfirmationForm>(overwrite, &form); });
        // The error is only described, not provoked: the dialog is built from this record and no
        // file operation runs.
        fileops::Question failed;
        failed.type = fileops::QuestionType::StepError;
        failed.captionId = 68;
        failed.messageId = 62;
        failed.step = 4;
        failed.firstPath = sample_ / "budget.xlsx";
        failed.systemText = "No space left on device";
        dialog(visit, "confirm-error", [&] { return std::make_unique<gui::TCopyConfirmationForm>(failed, &form); });
        dialog(visit, "favorites", [&] { return std::make_unique<gui::TfrmFavorites>(QString::fromStdString(sample_.path()), &form); });
        int tips = 1;
        dialog(visit, "tip-of-the-day", [&] { return std::make_unique<gui::TDidYouKnow>(tips, &form); });
        dialog(visit, "properties",
               [&] { return std::make_unique<gui::TPropertiesDialog>(QString::fromStdString(sample_ / "budget.xlsx"), &form); });
        {
            gui::TOptions options(*context, &form, &form);
            options.show();
            settle();
            auto* pages = options.findChild<QStackedWidget*>();
            // The options are one window visited once per page. A missing page stack ends the loop
            // before it starts, and names count from 1, so index 0 is "options-1".
            for (int i = 0; pages != nullptr && i < pages->count(); ++i) {
                pages->setCurrentIndex(i);
                settle();
                visit(QString("options-%1").arg(i + 1), options);
            }
        }
    }

    // The visible texts of window that are drawn narrower than they need: "name: text".
    static QStringList clippedTexts(QWidget& window)
    {
        QStringList clipped;
        auto check = [&](QWidget* w, const QString& text) {
            // A widget on a page that is not current is not visible and is skipped, so a window
            // with pages has to be checked once for each page. Buttons that carry just an icon
            // have no text to clip.
            if (!w->isVisible() || text.isEmpty()) return;
            // One pixel short is tolerated: with a hint of 100, a width of 99 passes and 98 is
            // reported.
            if (w->width() + 1 < w->sizeHint().width())
                clipped << QString("%1 \"%2\": %3 of %4 px").arg(w->objectName(), text).arg(w->width()).arg(w->sizeHint().width());
        };
        // Wrapped, picture and rich text labels are left out, since their size hint does not tell
        // the width that one line of text needs.
        for (QLabel* label : window.findChildren<QLabel*>())
            if (!label->wordWrap() && label->pixmap().isNull() && label->textFormat() != Qt::RichText) check(label, label->text());
        // Qt's own overflow button is left to the tool bar loop below, where its being visible is
        // what counts.
        for (QAbstractButton* button : window.findChildren<QAbstractButton*>())
            if (button->objectName() != "qt_toolbar_ext_button") check(button, button->text());
        for (QToolBar* bar : window.findChildren<QToolBar*>()) {
            // Items that do not fit a tool bar go into its overflow button: they vanish.
            auto* more = bar->findChild<QToolButton*>("qt_toolbar_ext_button");
            if (bar->isVisible() && more != nullptr && more->isVisible()) clipped << bar->objectName() + ": items hidden";
        }
        return clipped;
    }

    const TempDir& sample() const { return sample_; }

private:
    static void settle()
    {
        // Layout and paint events are posted, so sizes read right after show() or a page change
        // could be the old ones; the short wait also lets follow-up events through.
        QCoreApplication::processEvents();
        QTest::qWait(30);
    }
    template <typename Make>
    static void dialog(const Visit& visit, const QString& name, Make make)
    {
        // Shown with show() and not exec(), so control comes back here for the visit. The pointer
        // owns the window and deletes it on return, while its parent, the main window, is still
        // alive.
        auto window = make();
        window->show();
        (void)QTest::qWaitForWindowExposed(window.get());
        settle();
        visit(name, *window);
    }

    // Lives as long as the gallery, so paths from sample() stay usable between calls of each().
    TempDir sample_;
};

}  // namespace vrx::test
