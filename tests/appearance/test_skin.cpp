/*
 * Calls Skin's static functions against TestHome's recording skin layer and compares the list of
 * calls it describes with the expected one. Hue values run from 0 to 360 and reach the layer as a
 * shift of hue − 180, or 0 when no hue is given.
 */
#include <QTest>
#include <QWidget>

#include "appearance/skin.h"

#include "guitestmain.h"
#include "testhome.h"

using namespace Qt::StringLiterals;

using Calls = RecordingSkinLayer;

class SkinTest : public QObject
{
    Q_OBJECT
private slots:
    void builtInSkinIsAStyleSheetWithColours()
    {
        const QString sheet = QString::fromUtf8(Skin::builtInResource());
        QVERIFY(sheet.contains(u"@palette"_s));
        QVERIFY(sheet.contains(u"QPushButton"_s));
    }

    // What reaches the skin layer for each skin value; the main window is attached only when
    // it exists (not yet at start-up).
    void applyCalls_data()
    {
        QTest::addColumn<int>("skin");
        QTest::addColumn<int>("hue");
        QTest::addColumn<bool>("hueGiven");
        QTest::addColumn<bool>("mainWindow");
        QTest::addColumn<QStringList>("calls");
        // The built-in resource's length is what attachRes must receive for skin 0.
        const qsizetype builtIn = Skin::builtInResource().size();
        QTest::newRow("built-in, hue not given")
            << 0 << 300 << false << false << QStringList{Calls::attachRes(builtIn, 0)};
        // Hue 30 becomes a shift of 30 − 180 = -150.
        QTest::newRow("built-in at start-up")
            << 0 << 30 << true << false << QStringList{Calls::attachRes(builtIn, -150)};
        QTest::newRow("built-in with the main window")
            << 0 << 30 << true << true
            << QStringList{Calls::attachRes(builtIn, -150), Calls::titleMenuBar()};
        // Skin 1 attaches a resource of length 0; hue 360 becomes a shift of 180.
        QTest::newRow("empty resource at the slider's end")
            << 1 << 360 << true << true
            << QStringList{Calls::attachRes(0, 180), Calls::titleMenuBar()};
        QTest::newRow("empty resource, hue not given")
            << 1 << 0 << false << false << QStringList{Calls::attachRes(0, 0)};
        // Skins other than 0 and 1, and -1 for no selection, cause no call at all.
        QTest::newRow("skin 2") << 2 << 180 << true << true << QStringList{};
        QTest::newRow("no skin selected") << -1 << 180 << true << true << QStringList{};
    }

    void applyCalls()
    {
        QFETCH(int, skin);
        QFETCH(int, hue);
        QFETCH(bool, hueGiven);
        QFETCH(bool, mainWindow);
        QFETCH(QStringList, calls);
        TestHome home;
        QWidget main;
        // A null main window leaves out the titleMenuBar call.
        Skin::apply(home.context, skin, hue, hueGiven, mainWindow ? &main : nullptr);
        QCOMPARE(home.skin.described(), calls);
    }

    void adjustHueSendsTheShift()
    {
        TestHome home;
        for (const int hue : {0, 180, 360})
            Skin::adjustHue(home.context, hue);
        // Hues 0, 180 and 360 become shifts of -180, 0 and 180.
        QCOMPARE(home.skin.described(),
                 (QStringList{Calls::adjustHsv(-180), Calls::adjustHsv(0), Calls::adjustHsv(180)}));
    }
};

ORDANU_GUI_TEST_MAIN(SkinTest)

#include "test_skin.moc"
