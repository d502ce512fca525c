// Every window in English and in German: no label, button or box text is drawn narrower than
// it needs, and no tool bar hides items, at the windows' own sizes.

#include "support/GuiTestMain.h"
#include "WindowGallery.h"

class TextsFitTest : public QObject {
    Q_OBJECT
private slots:
    void everyTextFitsItsWidget_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << "";
        QTest::newRow("German") << "deutsch.lng";
    }
    void everyTextFitsItsWidget()
    {
        QFETCH(QString, language);
        vrx::test::useLanguage(language.toStdString());
        vrx::test::WindowGallery gallery;
        QStringList clipped;
        int windows = 0;
        gallery.each([&](const QString& name, QWidget& window) {
            ++windows;
            for (const QString& text : vrx::test::WindowGallery::clippedTexts(window)) clipped << name + ": " + text;
        });
        QVERIFY(windows > 10);
        QVERIFY2(clipped.isEmpty(), qPrintable("\n" + clipped.join("\n")));
    }
};

VRX_GUI_TEST_MAIN(TextsFitTest)
#include "TextsFitTest.moc"
