/*
 * Opens the options dialog over a real main window and checks the way of a setting: from the
 * settings into the controls, on Apply into the settings in memory and the live window, and on
 * Save into the file. Tests set up a Shell, may change its settings or files, call start() to
 * build the window, then make the dialog and work its controls by object name. Two things are
 * shared by the whole process and have to be put back between tests: the translator, reset in
 * cleanup(), and TOptions::AppliedNotSaved, reset by Shell.
 */
#include "core/LanguageFiles.h"
#include "core/Translator.h"
#include "gui/options/Options.h"
#include "gui/panels/BrowserForm.h"
#include "gui/shell/MainForm.h"
#include "platform/ProgramFolders.h"
#include "support/GuiTestMain.h"
#include "support/TempDir.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTreeWidget>

#include <filesystem>
#include <map>

using vrx::gui::TMainForm;
using vrx::gui::TOptions;

namespace {

// Starting is separate from construction, so a test can add files or change settings that the
// window reads when it is built.
struct Shell {
    vrx::test::TempDir dir;
    std::unique_ptr<vrx::gui::ProgramContext> context;
    std::unique_ptr<TMainForm> form;

    explicit Shell(const std::string& mainForm = {})
    {
        std::filesystem::create_directories(dir / "a");
        std::filesystem::create_directories(dir / "b");
        // The caller's text goes at the very end, under [MainForm], and consists of complete
        // "key=value" lines, each with its line break.
        const std::string ini = "[BROWSER_LEFT]\nDirectory=" + dir / "a" + "\n[BROWSER_RIGHT]\nDirectory=" + dir / "b" +
                                "\n[MainForm]\n" + mainForm;
        context = vrx::gui::ProgramContext::forTest(dir.write("vrx.ini", ini));
        // A static flag outlives its dialog, so without this a test would inherit the unsaved
        // state of the one before.
        TOptions::AppliedNotSaved = false;
    }
    void start()
    {
        form = std::make_unique<TMainForm>(*context);
        form->show();
        (void)QTest::qWaitForWindowExposed(form.get());
    }
    vrx::MainFormSettings& settings() { return context->settings.mainForm; }
};

// A wrong name or type stops the whole run with the name in the message, where a null pointer
// would crash at some later line.
template <class T>
T* child(QWidget& parent, const char* name)
{
    T* w = parent.findChild<T*>(name);
    if (w == nullptr) qFatal("no child %s", name);
    return w;
}

// Every text the user sees on the main window and its panels and tools.
std::map<QString, QString> visibleTexts(QWidget& window)
{
    // Object names can be empty or repeated, so a running number is added to the key. Two maps can
    // be compared when both windows hold the same objects in the same order; one extra action
    // shifts the numbers of what follows. Hidden objects are included.
    std::map<QString, QString> texts;
    int n = 0;
    for (QAction* a : window.findChildren<QAction*>())
        texts[QString("action %1 %2").arg(a->objectName()).arg(n++)] = a->text() + "|" + a->toolTip();
    for (QMenu* m : window.findChildren<QMenu*>()) texts["menu " + m->objectName() + QString::number(n++)] = m->title();
    for (QAbstractButton* b : window.findChildren<QAbstractButton*>())
        texts["button " + b->objectName() + QString::number(n++)] = b->text();
    for (QLabel* l : window.findChildren<QLabel*>()) texts["label " + l->objectName() + QString::number(n++)] = l->text();
    return texts;
}

// A standard button as Qt itself labels it.
QString cancelText()
{
    // A new box is made on each call, because a button takes its text from the translation in
    // force when it is created.
    QDialogButtonBox box(QDialogButtonBox::Cancel);
    return box.button(QDialogButtonBox::Cancel)->text();
}

// Without what differs between two shells: their folders, and free space that changes meanwhile.
QString comparable(QString text)
{
    // Also drops digits and blanks: "/tmp/vrx-test-x1/a" becomes "/a" and "12 345 MB" becomes
    // "MB". Texts that differ in nothing but numbers or spacing therefore count as equal.
    static const QRegularExpression kVarying("/tmp/vrx-test-[^/]*|[0-9 ]");
    return text.remove(kVarying);
}

}  // namespace

class OptionsTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this after every test function and data row, failed ones included, so a test
    // that stops while the program is in German does not spoil the next.
    void cleanup() { vrx::ChangeLanguage(vrx::Translator(), "", vrx::os::dataFolders()); }

    void untickingDriveButtonsClearsBothDriveBitsOnApply()
    {
        // 0x1, 0x4 and 0x40 make 0x45. Bit 0x4 is what ticks both drive boxes here; the other two
        // bits must come through untouched.
        Shell shell("Layout=" + std::to_string(0x1 | 0x4 | 0x40) + "\n");
        shell.start();
        TOptions dialog(*shell.context, shell.form.get());
        dialog.show();
        auto* drive = child<QCheckBox>(dialog, "chkShowDriveButtons");
        auto* both = child<QCheckBox>(dialog, "chkShowDriveButtonsAboveBothWindow");
        QVERIFY(drive->isChecked() && both->isChecked() && both->isEnabled());
        QVERIFY(!child<QPushButton>(dialog, "btnApply")->isEnabled());
        // Unticking the main box has to untick and disable the dependent one, or a hidden choice
        // could still reach the layout.
        drive->setChecked(false);
        QVERIFY(!both->isChecked());
        QVERIFY(!both->isEnabled());
        QVERIFY(child<QPushButton>(dialog, "btnApply")->isEnabled());
        dialog.btnApplyClick();
        // 0x84 covers both drive bits, 0x4 and 0x80; the layout falls from 0x45 to 0x41.
        QCOMPARE(shell.form->layoutBits() & 0x84, 0);
        QCOMPARE(shell.form->layoutBits(), 0x41);
        drive->setChecked(true);   // without the "both" box: the one bar above both panels
        dialog.btnApplyClick();
        // The two bits exclude each other here: with the dependent box unticked, Apply sets 0x80
        // and leaves 0x4 clear, giving 0xC1.
        QCOMPARE(shell.form->layoutBits(), 0x41 | 0x80);
    }

    void unchangedControlsGiveBackTheBitsTheyWereSetFrom_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<int>("expectedLayout");
        QTest::addColumn<int>("options");
        QTest::addColumn<int>("expectedOptions");
        // 241 is 0xF1 and has 0x80 without 0x4, so it comes back whole. A layout with both bits
        // loses 0x80, as the next rows show.
        QTest::newRow("defaults") << 241 << 241 << 32381 << 32381;
        QTest::newRow("nothing") << 0 << 0 << 0 << 0;
        // Both drive bars read as "above both windows"; only one quick-search key with Alt.
        QTest::newRow("everything") << 0x3FF << (0x3FF & ~0x80) << 0xFFFF << (0xFFFF & ~0x100);
        // The Renamer box lives only while settings are saved on exit.
        QTest::newRow("restore without save") << 0x100 << 0x100 << 0x1000 << 0;
    }
    void unchangedControlsGiveBackTheBitsTheyWereSetFrom()
    {
        QFETCH(int, layout);
        QFETCH(int, expectedLayout);
        QFETCH(int, options);
        QFETCH(int, expectedOptions);
        Shell shell("Layout=" + std::to_string(layout) + "\nGeneralCheckContainer=" + std::to_string(options) + "\n");
        shell.start();
        TOptions dialog(*shell.context, shell.form.get());
        dialog.show();
        // Writes the controls back with none of them touched, so a difference comes from reading
        // the bits into the controls or from putting them together again.
        dialog.PressedApply();
        QCOMPARE(shell.form->layoutBits(), expectedLayout);
        QCOMPARE(static_cast<int>(shell.settings().GeneralCheckContainer), expectedOptions);
    }

    void saveOnExitUntickedDisablesTheRenamerBox()
    {
        Shell shell;
        shell.start();
        TOptions dialog(*shell.context, shell.form.get());
        dialog.show();
        auto* save = child<QCheckBox>(dialog, "chkSaveSett");
        auto* renamer = child<QCheckBox>(dialog, "chkRestoreRenStng");
        QVERIFY(save->isChecked() && renamer->isChecked() && renamer->isEnabled());
        // Disabling also unticks, which keeps 0x1000 from being stored without 0x0800.
        save->setChecked(false);
        QVERIFY(!renamer->isEnabled());
        QVERIFY(!renamer->isChecked());
        save->setChecked(true);
        QVERIFY(renamer->isEnabled());
        QVERIFY(!renamer->isChecked());   // ticking save again does not bring it back
        auto* basketLine = child<QCheckBox>(dialog, "chkShowInfoBasketLine");
        // The same kind of dependency on another pair: the button style has no use without the
        // Basket line.
        basketLine->setChecked(false);
        QVERIFY(!child<QCheckBox>(dialog, "chkFlatBtnSendToBasket")->isEnabled());
    }

    void applyThenCancelKeepsTheAppliedValuesAndSaveStaysOffered()
    {
        Shell shell;
        shell.start();
        {
            // The block destroys the first dialog, so what the second one shows has to come from
            // the settings and the static flag.
            TOptions dialog(*shell.context, shell.form.get());
            dialog.show();
            child<QLineEdit>(dialog, "edtViewer")->setText("less");
            child<QCheckBox>(dialog, "chkOverwritingFiles")->setChecked(false);
            dialog.btnApplyClick();
            QVERIFY(TOptions::AppliedNotSaved);
            child<QLineEdit>(dialog, "edtViewer")->setText("more");   // not applied
            // Cancel throws away "more", typed after Apply, but does not take back "less", which
            // is already in the settings.
            dialog.reject();
        }
        QCOMPARE(shell.settings().Viewer, std::string("less"));
        // The unticked box has cleared its bit in the option word, not just changed on the page.
        QCOMPARE(shell.settings().GeneralCheckContainer & vrx::kGeneralAskOverwrite, 0u);
        TOptions again(*shell.context, shell.form.get());
        again.show();
        QCOMPARE(child<QLineEdit>(again, "edtViewer")->text(), QString("less"));
        // The new dialog has no changes of its own, so Apply is off, yet Save is offered because
        // the values applied earlier are still not in the file.
        QVERIFY(child<QPushButton>(again, "btnSaveSettings")->isEnabled());
        QVERIFY(!child<QPushButton>(again, "btnApply")->isEnabled());
        again.btnSaveSettingsClick();
        QVERIFY(!TOptions::AppliedNotSaved);
        // Reads the file afresh, since the settings in memory held "less" already before it was
        // saved.
        vrx::IniFile saved;
        QVERIFY(saved.load(shell.context->settingsPath));
        QCOMPARE(saved.readString("MainForm", "Viewer"), std::string("less"));
    }

    void okAppliesOnlyWhenSomethingChanged()
    {
        Shell shell;
        shell.start();
        TOptions dialog(*shell.context, shell.form.get());
        dialog.show();
        // OK without a change must not count as an apply, or the program would offer to save for
        // nothing.
        dialog.btnOkClick();
        QVERIFY(!TOptions::AppliedNotSaved);
        TOptions changed(*shell.context, shell.form.get());
        changed.show();
        child<QLineEdit>(changed, "edtEditor")->setText("vi");
        // setText() emits textChanged but not textEdited; a key press emits both. It also adds a
        // letter at the end of the box, so "vi" becomes "vim".
        QTest::keyClick(child<QLineEdit>(changed, "edtEditor"), Qt::Key_M);   // an edit by the user
        changed.btnOkClick();
        QVERIFY(TOptions::AppliedNotSaved);
        QCOMPARE(shell.settings().Editor, std::string("vim"));
    }

    void hiddenFilesOptionReReadsThePanels()
    {
        // Starts with bit 0x80 clear, so the panel leaves out names that begin with a dot.
        Shell shell("GeneralCheckContainer=" + std::to_string(31357 & ~0x80) + "\n");
        // Both files must exist before start(), because the panel reads its folder when the window
        // is built.
        shell.dir.write("a/.secret", "s");
        shell.dir.write("a/plain.txt", "p");
        shell.start();
        // Walks the live panel state at each call, so the same lambda serves before and after
        // Apply.
        auto names = [&] {
            QStringList out;
            const auto& s = shell.form->leftPanel()->state();
            for (int i = 0; i < s.EntryCount; ++i) out << QString::fromStdString(std::string(s.NameOf(s.entry(i))));
            return out;
        };
        QVERIFY(!names().contains(".secret"));
        TOptions dialog(*shell.context, shell.form.get());
        dialog.show();
        child<QCheckBox>(dialog, "chkShowHidden")->setChecked(true);
        dialog.btnApplyClick();
        // Checked without waiting: Apply has to read the folder again before it returns.
        QVERIFY(names().contains(".secret"));
    }

    void colourAndFontChangesShowOnTheSampleAndTheSettings()
    {
        Shell shell;
        shell.start();
        TOptions dialog(*shell.context, shell.form.get());
        // Replaces the font dialog, which would wait for a user. Returning true stands for OK, and
        // the changes to the font passed in are the choice.
        dialog.chooseFont = [](QFont& f) {
            f.setBold(true);
            f.setItalic(true);
            f.setPointSize(12);
            return true;
        };
        dialog.show();
        auto* background = child<QComboBox>(dialog, "cmbBackground");
        // The list has a fixed order, and the settings store the index, so inserting a colour in
        // the middle would change what saved numbers mean.
        QCOMPARE(background->count(), 12);
        QCOMPARE(background->itemText(0), QString("default"));
        QCOMPARE(background->itemText(11), QString("aqua"));
        background->setCurrentIndex(3);   // yellow
        // The sample follows the list at once, before Apply.
        QCOMPARE(child<QLabel>(dialog, "lblText")->palette().color(QPalette::Window), QColor(255, 255, 0));
        QTest::mouseClick(child<QPushButton>(dialog, "btnLCompareFont"), Qt::LeftButton);
        QVERIFY(dialog.changeFlags() & TOptions::kChangedFont);
        QVERIFY(child<QLabel>(dialog, "lblFileFont")->text().endsWith(", 12, BI"));
        dialog.btnApplyClick();
        // Index 3 is stored, not the RGB value.
        QCOMPARE(shell.settings().MainColor[1], 3);
        // Style is a bit set: bold and italic together are 3 and print as "BI", 0 prints as
        // "Normal", and 15 gives the four letters "BIUS".
        QCOMPARE(shell.context->settings.browser.FilesFontStyle, 3);
        QCOMPARE(vrx::gui::FontDescription("Sans", 9, 0), QString("Sans, 9, Normal"));
        QCOMPARE(vrx::gui::FontDescription("Sans", 9, 15), QString("Sans, 9, BIUS"));
    }

    void favouritesAreEditedAsWorkingCopiesUntilApply()
    {
        Shell shell;
        // Names and folders are two parallel lists, so an entry is one index in both. They are set
        // before start() and are what the dialog copies.
        shell.context->settings.favorites = {{"one", "two", "three"}, {"/1", "/2", "/3"}};
        shell.start();
        TOptions dialog(*shell.context, shell.form.get());
        // Replaces the folder dialog. The answer ends in a slash to show that the dialog cuts it
        // off before it fills the box.
        dialog.chooseFolder = [](const QString&) { return QString("/chosen/folder/"); };
        dialog.show();
        auto* list = child<QListWidget>(dialog, "lbFavoriteDirectories");
        auto* name = child<QLineEdit>(dialog, "edDisplayName");
        auto* path = child<QLineEdit>(dialog, "edPath");
        auto* update = child<QPushButton>(dialog, "btnUpdateItem");
        auto click = [&](const char* button) { QTest::mouseClick(child<QPushButton>(dialog, button), Qt::LeftButton); };
        // Selecting an entry fills the boxes from it; that is not an edit, so Update stays
        // disabled.
        list->setCurrentRow(2);
        QCOMPARE(path->text(), QString("/3"));
        QVERIFY(!update->isEnabled());
        // The list goes from one, two, three to one, three, two, and the selection moves along
        // with the entry to row 1.
        click("btnFavoriteUP");                          // three, two
        QCOMPARE(list->currentRow(), 1);
        // Takes out "three"; "two" moves up into row 1 and is selected there.
        click("btnRemoveItem");                          // one, two
        QCOMPARE(list->count(), 2);
        QCOMPARE(list->currentRow(), 1);
        click("btnRemoveItem");                          // the last one went: the new last is selected
        QCOMPARE(list->currentRow(), 0);
        click("btnChoosePath");
        QCOMPARE(path->text(), QString("/chosen/folder"));
        // Choosing a folder changed the path box, so it now differs from the entry and Update is
        // offered.
        QVERIFY(update->isEnabled());
        // The name box still holds "one" from the selected entry, so typing x gives "onex".
        QTest::keyClicks(name, "x");
        click("btnUpdateItem");
        name->setText("new");
        path->setText("/new");
        click("btnAddItem");
        // The new entry goes to the end and becomes the selected one.
        QCOMPARE(list->currentRow(), 1);
        QCOMPARE(shell.context->settings.favorites.F_NAMES.size(), size_t(3));   // nothing applied yet
        dialog.btnApplyClick();
        // The two lists are compared in full, so a name and its folder have to be moved, removed
        // and added together.
        QCOMPARE(shell.context->settings.favorites.F_NAMES, (std::vector<std::string>{"onex", "new"}));
        QCOMPARE(shell.context->settings.favorites.F_DIRECTORIES, (std::vector<std::string>{"/chosen/folder", "/new"}));
    }

    void codePagesAreOfferedByCommonNameAndStoredByIconvName()
    {
        Shell shell;
        shell.start();
        TOptions dialog(*shell.context, shell.form.get());
        dialog.show();
        // An entry shows a common name and carries the iconv name as its data; the settings get
        // the data.
        auto* ansi = child<QComboBox>(dialog, "cmbAnsiCodePage");
        auto* oem = child<QComboBox>(dialog, "cmbOemCodePage");
        QCOMPARE(ansi->currentData().toString(), QString("WINDOWS-1252"));
        QVERIFY(oem->currentText().startsWith("From the locale"));
        // If the name were not offered, findData() would give -1, the box would go blank and the
        // next check would fail.
        ansi->setCurrentIndex(ansi->findData("WINDOWS-1251"));
        QVERIFY(ansi->currentText().contains("Cyrillic"));
        oem->setCurrentIndex(oem->findData("CP850"));
        child<QCheckBox>(dialog, "chkDetectUtf16")->setChecked(true);
        QCOMPARE(shell.context->settings.codePages.AnsiCodePage, std::string("WINDOWS-1252"));   // not applied yet
        dialog.btnApplyClick();
        // Apply takes both code pages and the tick box in one go, after the check above showed
        // that the settings still held the old value.
        QCOMPARE(shell.context->settings.codePages.AnsiCodePage, std::string("WINDOWS-1251"));
        QCOMPARE(shell.context->settings.codePages.OemCodePage, std::string("CP850"));
        QVERIFY(shell.context->settings.codePages.DetectUtf16WithoutMark);
    }

    void treeListsThePagesAndArrowKeysStep()
    {
        Shell shell;
        shell.start();
        TOptions dialog(*shell.context, shell.form.get());
        dialog.show();
        auto* tree = child<QTreeWidget>(dialog, "tvOptions");
        // The list is shorter than the set of pages, so a row number must not be used as a page
        // number; the page is kept in the item's Qt::UserRole.
        QCOMPARE(tree->topLevelItemCount(), 10);   // the plug-ins and tools pages are not listed
        QCOMPARE(tree->topLevelItem(8)->text(0), QString("Favorite directories"));
        // Right and Down bring the selection to page 2, and Left goes back to page 1, so Left
        // steps through the list instead of just folding a branch.
        QTest::keyClick(tree, Qt::Key_Right);
        QTest::keyClick(tree, Qt::Key_Down);
        QCOMPARE(tree->currentItem()->data(0, Qt::UserRole).toInt(), 2);
        QTest::keyClick(tree, Qt::Key_Left);
        QCOMPARE(tree->currentItem()->data(0, Qt::UserRole).toInt(), 1);
    }

    void sameLanguageAgainReloadsNothing()
    {
        Shell shell;
        shell.start();
        TOptions dialog(*shell.context, shell.form.get());
        dialog.show();
        auto* languages = child<QListWidget>(dialog, "lstLanguage");
        QCOMPARE(languages->item(0)->text(), QString("English language"));
        QCOMPARE(languages->currentRow(), 0);
        // Text storage in use is taken as the measure: loading a language again would show in this
        // number.
        const std::size_t pool = vrx::Translator().PoolUsed();
        languages->setCurrentRow(0);
        // Some other change is needed, so that Apply has work to do and could reload the language
        // by mistake.
        child<QCheckBox>(dialog, "chkShowStatusLine")->toggle();
        dialog.btnApplyClick();
        QCOMPARE(dialog.languageSwitches(), 0);
        QCOMPARE(vrx::Translator().PoolUsed(), pool);
    }

    void germanTranslatesEverythingAtOnceAndEnglishComesBackWhole()
    {
        Shell shell;
        shell.start();
        // Taken before the switch, as the reference both for counting changes and for the way
        // back.
        const auto english = visibleTexts(*shell.form);
        TOptions dialog(*shell.context, shell.form.get());
        dialog.show();
        auto* languages = child<QListWidget>(dialog, "lstLanguage");
        const auto german = languages->findItems("deutsch.lng", Qt::MatchExactly);
        // Guards the first() below, which needs at least one match, and shows that the file is
        // listed once.
        QCOMPARE(german.size(), 1);
        languages->setCurrentItem(german.first());
        dialog.btnApplyClick();
        QCOMPARE(dialog.languageSwitches(), 1);
        // One text is checked from each place that has to follow the switch, since they are
        // translated by different code.
        QCOMPARE(shell.form->menuNamed("mnuFile")->title(), QString("&Dateien"));              // main window
        QCOMPARE(child<QPushButton>(*shell.form->leftPanel(), "btnSendTobasket")->text(), QString("In den Korb"));   // panel
        QCOMPARE(shell.form->modeAction(vrx::gui::kModeReplacer)->text(), QString("Ersetzen"));   // tool
        QCOMPARE(dialog.windowTitle(), QString("Optionen"));                                   // the dialog itself
        QCOMPARE(cancelText(), QString("Abbrechen"));                                          // Qt's own texts
        const auto translated = visibleTexts(*shell.form);
        int changed = 0;
        // The window must be translated in place: at() throws if an object was lost or its number
        // shifted. Texts that are alike in both languages do not count, hence a lower limit and
        // not an exact number.
        for (const auto& [key, text] : english) changed += translated.at(key) != text ? 1 : 0;
        QVERIFY2(changed > 40, qPrintable(QString::number(changed)));
        // Row 0 is English, the built-in language, and choosing it counts as the second switch.
        languages->setCurrentRow(0);
        dialog.btnApplyClick();
        QCOMPARE(dialog.languageSwitches(), 2);
        QCOMPARE(cancelText(), QString("Cancel"));
        const auto back = visibleTexts(*shell.form);
        // Looks at the texts one by one, so a single one left in German fails. Folder names and
        // free space are filtered out on both sides.
        for (const auto& [key, text] : english) QCOMPARE(comparable(back.at(key)), comparable(text));
    }

    void startedInGermanSwitchesBackToTheSameEnglishTexts()
    {
        std::map<QString, QString> english;
        {
            // The English texts come from a separate window that is closed before German is
            // loaded; the window under test is built in German and has never shown them.
            Shell reference;
            reference.start();
            english = visibleTexts(*reference.form);
        }
        // Must come before the Shell is started, because here the window has to take German texts
        // from its first moment.
        QVERIFY(vrx::LoadLanguage(vrx::Translator(), "deutsch.lng", vrx::os::dataFolders()));
        Shell shell;
        shell.start();
        QCOMPARE(shell.form->menuNamed("mnuFile")->title(), QString("&Dateien"));
        TOptions dialog(*shell.context, shell.form.get());
        dialog.show();
        // The dialog marks the language in force as current, although it was loaded outside the
        // dialog.
        QCOMPARE(child<QListWidget>(dialog, "lstLanguage")->currentItem()->text(), QString("deutsch.lng"));
        child<QListWidget>(dialog, "lstLanguage")->setCurrentRow(0);
        dialog.btnApplyClick();
        const auto back = visibleTexts(*shell.form);
        // Two shells have different temporary folders in their texts, so the comparison goes
        // through comparable(). The keys match because both windows are built in the same way.
        for (const auto& [key, text] : english) QCOMPARE(comparable(back.at(key)), comparable(text));
    }
};

// The class is declared in a .cpp file with Q_OBJECT, so its moc output has to be included after
// it, at the end.
VRX_GUI_TEST_MAIN(OptionsTest)
#include "OptionsTest.moc"
