/*
 * Tests the windows a file operation puts before the user, and the way a copy run gets its answer.
 * Confirmation dialogs are built from a filled-in question and then checked by title, buttons and
 * result. The copy test runs a real operation on temporary files and answers its question through
 * a callback of the host. The last test looks at which controls each query form offers.
 */
#include "core/Translator.h"
#include "fileops/ChosenPathList.h"
#include "fileops/StartFileOperation.h"
#include "gui/fileops/OperationDialogs.h"
#include "gui/fileops/StandardQuery.h"
#include "support/GuiTestMain.h"
#include "support/TempDir.h"

#include <QLabel>
#include <QLineEdit>

#include <filesystem>
#include <QPushButton>

using namespace vrx;

class FileOperationDialogsTest : public QObject {
    Q_OBJECT
private slots:
    // The questions below carry caption and message numbers; the English texts they are compared
    // with come from the defaults loaded here.
    void initTestCase() { Translator().LoadDefaultTexts(); }

    void overwriteQuestionOffersItsEightAnswersAndEscCancels()
    {
        fileops::Question q;
        q.type = fileops::QuestionType::Overwrite;
        q.captionId = 148;
        q.messageId = 63;
        q.firstPath = "/data/report.txt";
        q.secondPath = "/home/ann/report.txt";
        gui::TCopyConfirmationForm dialog(q);
        QCOMPARE(dialog.windowTitle(), QString("Overwrite confirmation"));
        QVERIFY(dialog.message().contains("/data/report.txt"));
        QCOMPARE(dialog.findChildren<QPushButton*>().size(), 8);
        // exec() blocks until the dialog closes, so the key press is queued first and is delivered
        // by the dialog's own event loop.
        QTimer::singleShot(0, &dialog, [&] { QTest::keyClick(&dialog, Qt::Key_Escape); });
        QCOMPARE(dialog.exec(), int(fileops::Answer::Cancel));
    }

    void stepErrorShowsRetrySkipAbort()
    {
        fileops::Question q;
        q.type = fileops::QuestionType::StepError;
        q.group = fileops::kGroupCopy;
        q.step = fileops::kStepCreateTarget;
        q.captionId = 68;
        q.messageId = 62;
        q.firstPath = "/data/x";
        q.systemText = "No space left on device";
        gui::TCopyConfirmationForm dialog(q);
        QStringList captions;
        for (QPushButton* b : dialog.findChildren<QPushButton*>()) captions << b->text();
        // findChildren returns the buttons in the order of the object tree; sorting keeps the
        // check independent of the layout.
        captions.sort();
        QCOMPARE(captions, (QStringList{"&Abort", "&Retry", "&Skip"}));
        QCOMPARE(dialog.windowTitle(), QString("Error file copy 4"));
    }

    void copyRunAsksOnTheGuiThreadAndKeepsBothFiles()
    {
        test::TempDir dir;
        const std::string source = dir.write("a/report.txt", "new");
        dir.write("b/report.txt", "old");
        fileops::ChosenPathList chosen({source});
        QWidget window;
        gui::GuiOperationHost host(chosen, &window);
        int asked = 0;
        host.answerer = [&](const fileops::Question& q) {
            ++asked;
            // On failure QCOMPARE leaves the enclosing function with a plain return, which does
            // not compile where an Answer must be returned. The inner lambda returns void and
            // takes that return.
            [&] { QCOMPARE(q.type, fileops::QuestionType::Overwrite); }();
            return fileops::Answer::Autorename;
        };
        fileops::FileOperationRequest request;
        request.kind = fileops::OperationKind::Copy;
        request.targetText = dir / "b/";
        request.sourceFolder = dir / "a";
        const fileops::FileOperationRun run = fileops::StartFileOperation(request, chosen, host);
        QVERIFY(run.started);
        QCOMPARE(asked, 1);
        QCOMPARE(test::readFile(dir / "b/report.txt"), std::string("old"));
        // The old report keeps its name, so the new one is recognised by its content and the test
        // needs no knowledge of the name it was given.
        int copies = 0;
        for (const auto& e : std::filesystem::directory_iterator(dir / "b"))
            if (test::readFile(e.path().string()) == "new") ++copies;
        QCOMPARE(copies, 1);
    }

    void queryFormsShowTheirControls()
    {
        gui::TStandardQuery copy(gui::TStandardQuery::Form::CopyMove);
        copy.setTarget("/data/*.*");
        QCOMPARE(copy.target(), QString("/data/*.*"));
        // The form is never shown, so isVisible() would be false for each control; isHidden()
        // tells whether the control itself was hidden.
        QVERIFY(!copy.edit()->isHidden());
        copy.setSendBox(true, true, true);
        QVERIFY(!copy.edit()->isEnabled());   // sending to the Basket needs no target
        gui::TStandardQuery remove(gui::TStandardQuery::Form::Delete);
        QCOMPARE(remove.windowTitle(), QString("Warning!"));
        QVERIFY(remove.edit()->isHidden());
    }
};

VRX_GUI_TEST_MAIN(FileOperationDialogsTest)
#include "FileOperationDialogsTest.moc"
