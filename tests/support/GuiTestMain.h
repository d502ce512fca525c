#pragma once
// Qt Test needs a QApplication; offscreen Qt loads no system fonts, so load one known font and
// make it the application font so text metrics are stable on every machine.

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QtTest>

namespace vrx::test {

inline void useKnownFont()
{
    const int id = QFontDatabase::addApplicationFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    if (id >= 0) {
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (!families.isEmpty()) QApplication::setFont(QFont(families.first(), 9));
    }
}

}  // namespace vrx::test

#define VRX_GUI_TEST_MAIN(TestClass)                       \
    int main(int argc, char** argv)                        \
    {                                                      \
        qputenv("QT_QPA_PLATFORM", "offscreen");           \
        QApplication app(argc, argv);                      \
        vrx::test::useKnownFont();                         \
        TestClass tc;                                      \
        return QTest::qExec(&tc, argc, argv);              \
    }
