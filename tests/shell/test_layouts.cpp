// Every window shows every control whole at the scale the test runs at (QT_SCALE_FACTOR): in
// the plain look and under the built-in skin, and the calendars its date boxes open.
#include <QCalendarWidget>
#include <QDateEdit>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include "appearance/qtskinlayer.h"
#include "appearance/skin.h"

#include "controlchecks.h"
#include "guitestmain.h"
#include "programwindows.h"

using namespace Qt::StringLiterals;

namespace {

// Every page of a tab control in turn; a window without one is checked once.
void checkEveryPage(QWidget *window)
{
    auto *pages = window->findChild<QTabWidget *>();
    for (int page = 0; page < (pages ? pages->count() : 1); ++page) {
        if (pages)
            pages->setCurrentIndex(page);
        checkLayoutFits(*window);
    }
}

// The calendar a date box opens shows its six weeks whole.
void checkCalendars(QWidget *window)
{
    for (QDateEdit *box : window->findChildren<QDateEdit *>()) {
        if (!box->calendarPopup() || !box->isVisibleTo(window))
            continue;
        box->setEnabled(true);
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 6, box->height() / 2));
        QCalendarWidget *calendar = box->calendarWidget();
        QWidget *popup = calendar->window();
        QTRY_VERIFY(popup->isVisible());
        const auto *days = calendar->findChild<QTableView *>(u"qt_calendar_calendarview"_s);
        const int last = days->model()->rowCount() - 1;
        const int end = days->rowViewportPosition(last) + days->rowHeight(last);
        QVERIFY2(
            end <= days->viewport()->height(),
            qPrintable(u"%1: the calendar's last week ends at %2 of %3"_s.arg(box->objectName())
                           .arg(end)
                           .arg(days->viewport()->height())));
        popup->hide();
    }
}

} // namespace

class LayoutsTest : public QObject
{
    Q_OBJECT
private slots:
    void everyControlShowsWhole_data()
    {
        QTest::addColumn<int>("window");
        QTest::addColumn<bool>("skinned");
        for (int index = 0; index < windows().size(); ++index) {
            const QString name = rowName(windows()[index]);
            QTest::newRow(qUtf8Printable(name + u", plain"_s)) << index << false;
            QTest::newRow(qUtf8Printable(name + u", built-in skin"_s)) << index << true;
        }
    }

    void everyControlShowsWhole()
    {
        QFETCH(int, window);
        QFETCH(bool, skinned);
        QtSkinLayer skin;
        const auto plainAgain = qScopeGuard([&] { skin.attachRes({}, 0, {}, 0, 0, 0); });
        if (skinned) {
            const QByteArray resource = Skin::builtInResource();
            skin.attachRes(resource, resource.size(), {}, 0, 0, 0);
        }
        Program program;
        QWidget *built = windows()[window].make(program);
        built->show();
        QVERIFY(QTest::qWaitForWindowExposed(built));
        checkEveryPage(built);
        checkCaptionsFit(*built);
        checkCalendars(built);
        QVERIFY(program.home.dialogs.shown().isEmpty());
    }
};

ORDANU_GUI_TEST_MAIN(LayoutsTest)
#include "test_layouts.moc"
