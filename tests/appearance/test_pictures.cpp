#include <QImage>
#include <QSet>
#include <QTest>

#include "appearance/pictures.h"

#include "guitestmain.h"

using namespace Qt::StringLiterals;
using Pictures::ToolbarIcon;

Q_DECLARE_METATYPE(ToolbarIcon)
Q_DECLARE_METATYPE(QPixmap)

namespace {

// What a picture holds: the share of its pixels that are not fully transparent, and how many
// colours it has.
struct Survey
{
    double covered = 0;
    qsizetype colours = 0;
};

Survey survey(const QImage &image)
{
    qsizetype covered = 0;
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            covered += qAlpha(pixel) > 0;
            colours.insert(pixel);
        }
    }
    return {double(covered) / double(image.width() * image.height()), colours.size()};
}

} // namespace

// Every picture is drawn from an SVG file among the resources; a file missing from them or one
// the renderer refuses gives a blank picture and no error, so each one is looked at here.
class PicturesTest : public QObject
{
    Q_OBJECT
private slots:
    void toolbarIconsAreDrawnAtBothSizes_data()
    {
        QTest::addColumn<ToolbarIcon>("icon");
        QTest::newRow("add expense") << ToolbarIcon::AddExpense;
        QTest::newRow("add income") << ToolbarIcon::AddIncome;
        QTest::newRow("expense items") << ToolbarIcon::ExpenseItems;
        QTest::newRow("income items") << ToolbarIcon::IncomeItems;
        QTest::newRow("query") << ToolbarIcon::Query;
        QTest::newRow("statistics") << ToolbarIcon::Statistics;
        QTest::newRow("restore") << ToolbarIcon::Restore;
        QTest::newRow("backup") << ToolbarIcon::Backup;
        QTest::newRow("import") << ToolbarIcon::Import;
        QTest::newRow("settings") << ToolbarIcon::Settings;
        QTest::newRow("log out") << ToolbarIcon::LogOut;
        QTest::newRow("about") << ToolbarIcon::About;
        QTest::newRow("exit") << ToolbarIcon::Exit;
    }
    void toolbarIconsAreDrawnAtBothSizes()
    {
        QFETCH(ToolbarIcon, icon);
        const QIcon drawn = Pictures::toolbarIcon(icon);
        for (const int size : {16, 32}) {
            const QImage image = drawn.pixmap(size).toImage();
            QCOMPARE(image.size(), QSize(size, size));
            QVERIFY2(survey(image).covered > 0.25, qPrintable(u"%1 pixels"_s.arg(size)));
        }
    }

    void programIconFillsItsSquare()
    {
        for (const int size : {16, 48, 256}) {
            const QImage image = Pictures::programIcon().pixmap(size).toImage();
            QCOMPARE(image.size(), QSize(size, size));
            QVERIFY(survey(image).covered > 0.5);
        }
        QVERIFY(survey(Pictures::programIcon(64).toImage()).covered > 0.5);
    }

    // Opaque all over, at the size asked for, and more than a flat fill.
    void windowPicturesFillTheirSize_data()
    {
        QTest::addColumn<QPixmap>("picture");
        QTest::addColumn<QSize>("size");
        QTest::newRow("background") << Pictures::background() << QSize(678, 396);
        QTest::newRow("splash") << Pictures::splash(QSize(431, 299)) << QSize(431, 299);
        QTest::newRow("about strip") << Pictures::aboutStrip(QSize(80, 200)) << QSize(80, 200);
    }
    void windowPicturesFillTheirSize()
    {
        QFETCH(QPixmap, picture);
        QFETCH(QSize, size);
        const QImage image = picture.toImage();
        QCOMPARE(image.size(), size);
        const Survey found = survey(image);
        QCOMPARE(found.covered, 1.0);
        QVERIFY(found.colours > 100);
    }
};

ORDANU_GUI_TEST_MAIN(PicturesTest)

#include "test_pictures.moc"
