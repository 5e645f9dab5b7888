#include <QApplication>
#include <QTest>

#include "appearance/qtskinlayer.h"

#include "guitestmain.h"

using namespace Qt::StringLiterals;

class QtSkinLayerTest : public QObject
{
    Q_OBJECT
private slots:
    void styleSheetComesFromTheResource()
    {
        QtSkinLayer layer;
        const QByteArray sheet = u"QPushButton { color: #123456; } /* 皮肤 */"_s.toUtf8();
        layer.attachRes(sheet, int(sheet.size()), {}, 0, 0, 0);
        QCOMPARE(qApp->styleSheet(), QString::fromUtf8(sheet));
        layer.attachRes({}, 0, {}, 0, 0, 0);
        QVERIFY(qApp->styleSheet().isEmpty());
    }

    void hueShiftsReplaceEachOther()
    {
        const QPalette original = QApplication::palette();
        const int hue = original.color(QPalette::Highlight).hsvHue();
        QVERIFY(hue >= 0); // the test needs a coloured role

        QtSkinLayer layer;
        layer.attachRes({}, 0, {}, 90, 0, 0);
        QCOMPARE(QApplication::palette().color(QPalette::Highlight).hsvHue(), (hue + 90) % 360);
        // Shifts start from the palette before the first one, never from the last result.
        layer.adjustHsv(-180, 0, 0);
        QCOMPARE(QApplication::palette().color(QPalette::Highlight).hsvHue(), (hue + 180) % 360);
        layer.adjustHsv(0, 0, 0);
        QCOMPARE(QApplication::palette().color(QPalette::Highlight),
                 original.color(QPalette::Highlight));
        // Greys have no hue and stay as they are.
        QCOMPARE(QApplication::palette().color(QPalette::Window), original.color(QPalette::Window));
    }
};

ORDANU_GUI_TEST_MAIN(QtSkinLayerTest)

#include "test_qtskinlayer.moc"
