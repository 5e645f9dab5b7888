// The long-pass helper on real widgets: what it disables comes back as it was, and closing or
// losing the window stops the pass, while a window nobody could close lets it run.
#include <QCursor>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "platform/widgets/longpass.h"

#include "guitestmain.h"

class LongPassTest : public QObject
{
    Q_OBJECT

private slots:
    // A starter disabled before the pass stays disabled, one that goes away meanwhile is
    // skipped; the cursor and runsFor() end with the pass.
    void startersComeBackAsTheyWere()
    {
        QWidget window;
        auto *running = new QPushButton(&window);
        auto *off = new QPushButton(&window);
        QPointer<QPushButton> gone = new QPushButton(&window);
        off->setEnabled(false);
        {
            LongPass pass(&window, {running, off, gone});
            QVERIFY(LongPass::runsFor(&window));
            QVERIFY(!running->isEnabled());
            QVERIFY(QApplication::overrideCursor());
            QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
            delete gone;
            pass.release();
            QVERIFY(running->isEnabled());
            QVERIFY(!off->isEnabled());
            QVERIFY(!LongPass::runsFor(&window));
            QVERIFY(!QApplication::overrideCursor());
        }
        QVERIFY(!QApplication::overrideCursor()); // released once only
    }

    void closingStopsThePass_data()
    {
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("deleted");
        QTest::addColumn<bool>("stops");
        QTest::newRow("shown window closed") << true << false << true;
        QTest::newRow("window deleted") << true << true << true;
        QTest::newRow("window never shown") << false << false << false;
    }
    void closingStopsThePass()
    {
        QFETCH(bool, shown);
        QFETCH(bool, deleted);
        QFETCH(bool, stops);
        QPointer<QWidget> window = new QWidget;
        if (shown) {
            window->show();
            QVERIFY(QTest::qWaitForWindowExposed(window));
        }
        LongPass pass(window, {});
        QVERIFY(pass.goOn());
        QTimer::singleShot(0, window, [&] {
            if (deleted)
                delete window;
            else
                window->close();
        });
        QCOMPARE(pass.letEventsRun(), !stops);
        QCOMPARE(pass.goOn(), !stops);
        QCOMPARE(pass.stopped(), stops);
        QCOMPARE(pass.windowGone(), deleted);
        delete window;
    }
};

ORDANU_GUI_TEST_MAIN(LongPassTest)

#include "test_longpass.moc"
