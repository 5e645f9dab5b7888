/*
 * Checks the query and statistics report windows as they first appear, and how their controls
 * respond to clicks. Each case builds a fresh TestHome, so dates come from its clock and no state
 * carries between cases. The helpers in the unnamed namespace reduce a combo box, a table view or
 * a window's enabled children to plain lists that QCOMPARE can print on a mismatch. The query
 * window is built over a session with no open ledger, while the statistics and closing cases go
 * through openSession first. The last case shows that closing either window deletes it and opens
 * no dialog.
 */
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

#include "ledger/usersession.h"
#include "platform/reportlistmodel.h"
#include "reports/querywindow.h"
#include "reports/statisticswindow.h"

#include "guitestmain.h"
#include "testhome.h"

using namespace Qt::StringLiterals;

namespace {

// Returns every entry's text in list order; an empty combo box gives an empty list.
QStringList comboItems(const QComboBox *combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items.append(combo->itemText(i));
    return items;
}

// The report list's column titles with their shown widths (0 for a hidden column).
QList<std::pair<QString, int>> columns(const QTableView *view)
{
    QList<std::pair<QString, int>> result;
    // The titles come from the view's model, so a hidden column still shows up, with width 0.
    const auto *model = view->model();
    for (int column = 0; column < model->columnCount(); ++column)
        result.append({model->headerData(column, Qt::Horizontal).toString(),
                       view->isColumnHidden(column) ? 0 : view->columnWidth(column)});
    return result;
}

// The names of the window's enabled controls, to show that a click changed no others.
QStringList enabledControls(const QWidget *window)
{
    QStringList names;
    // Only direct children count, so widgets nested inside a control do not appear. The names keep
    // findChildren's order, which lets two calls on the same window be compared as they stand.
    for (const QWidget *widget : window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (widget->isEnabled())
            names.append(widget->objectName());
    return names;
}

// The user's ledger open under "money", as the main window has it when it opens a report window.
UserSession openSession(TestHome &home)
{
    // The database folder must exist before the session opens its ledger there.
    QDir().mkpath(home.context.databaseDir());
    UserSession session(home.context.databaseDir(), u"小明"_s);
    // qFatal ends the whole run. QVERIFY cannot be used here because it returns from the function,
    // and this helper returns a value.
    if (!session.openLedger(home.database))
        qFatal("the ledger cannot be opened");
    return session;
}

} // namespace

class ReportWindowsTest : public QObject
{
    Q_OBJECT

private slots:
    // The window is never shown, so sizes and states are read as the constructor leaves them.
    void queryInitialState()
    {
        TestHome home;
        // With the clock at 2020-02-29, the pickers below expect an end of 02-29 and a start seven
        // days earlier, 02-22.
        home.clock.time = QDateTime(QDate(2020, 2, 29), QTime(8, 30));
        const UserSession session(home.path(), u"小明"_s);
        QueryWindow window(home.context, session);

        QCOMPARE(window.windowTitle(), u"收支查询"_s);
        // It opens at its laid-out size, which is also its least.
        QCOMPARE(window.size(), window.minimumSize());
        QVERIFY(window.testAttribute(Qt::WA_DeleteOnClose));

        // The range box starts unchecked, which is why both pickers appear in the disabled list
        // below.
        QVERIFY(!window.findChild<QCheckBox *>(u"选择框1"_s)->isChecked());
        for (const auto &[name, date] : {std::pair{u"日期框_查询_开始"_s, QDate(2020, 2, 22)},
                                         std::pair{u"日期框_查询_结束"_s, QDate(2020, 2, 29)}}) {
            auto *picker = window.findChild<QDateEdit *>(name);
            QVERIFY(picker->calendarPopup());
            QCOMPARE(picker->date(), date);
        }

        // This search is recursive, so exactly one radio button in the whole window may be
        // checked, and it must be 单选框4.
        QStringList checkedRadios;
        for (const auto *radio : window.findChildren<QRadioButton *>())
            if (radio->isChecked())
                checkedRadios.append(radio->objectName());
        QCOMPARE(checkedRadios, QStringList{u"单选框4"_s});

        auto *items = window.findChild<QComboBox *>(u"组合框_项目"_s);
        QVERIFY(!items->isEditable());
        // The item box stays empty until a kind fills it.
        QCOMPARE(items->count(), 0);
        auto *fields = window.findChild<QComboBox *>(u"组合框_字段"_s);
        QVERIFY(!fields->isEditable());
        // The field entries are in this order, so index 4 is 备注. fieldAndAllKinds relies on that
        // index.
        QCOMPARE(comboItems(fields),
                 (QStringList{u"日期"_s, u"类别"_s, u"项目"_s, u"金额"_s, u"备注"_s}));
        QCOMPARE(fields->currentIndex(), 0);
        // The date-range combo box is both empty and hidden; the hidden state is checked below.
        QCOMPARE(window.findChild<QComboBox *>(u"组合框_日期范围"_s)->count(), 0);

        // The range and the kinds' own controls wait for their choice; the range list is unseen.
        QStringList disabled;
        for (const QWidget *control : window.findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (!control->isEnabled())
                disabled.append(control->objectName());
        // Sorting makes the comparison independent of the order in which the controls were
        // created.
        disabled.sort();
        QCOMPARE(disabled,
                 (QStringList{u"按钮_编辑项目"_s, u"日期框_查询_开始"_s, u"日期框_查询_结束"_s,
                              u"组合框_字段"_s, u"组合框_项目"_s, u"编辑框_查询内容"_s}));
        QVERIFY(window.findChild<QComboBox *>(u"组合框_日期范围"_s)->isHidden());

        auto *rule = window.findChild<QFrame *>(u"外形框1"_s);
        QCOMPARE(rule->frameShape(), QFrame::HLine);

        auto *list = window.findChild<QTableView *>(u"超级列表框1"_s);
        QVERIFY(qobject_cast<ReportListModel *>(list->model()));
        QCOMPARE(list->model()->rowCount(), 0);
        // Five visible columns followed by 记录号, which columns() reports as 0 because it is hidden.
        const QList<std::pair<QString, int>> expected = {{u"日期"_s, 130}, {u"类别"_s, 80},
                                                         {u"项目"_s, 80},  {u"金额"_s, 120},
                                                         {u"备注"_s, 110}, {u"记录号"_s, 0}};
        QCOMPARE(columns(list), expected);
        // The header stays visible even though the list has no rows.
        QVERIFY(!list->horizontalHeader()->isHidden());
    }

    // The range check box flips both date pickers and nothing else, at every click.
    void timeRangeTogglesOnlyTheDatePickers()
    {
        TestHome home;
        const UserSession session(home.path(), u"小明"_s);
        QueryWindow window(home.context, session);
        // The window is shown so that QTest's mouse clicks reach the check box.
        window.show();
        auto *range = window.findChild<QCheckBox *>(u"选择框1"_s);
        auto *start = window.findChild<QDateEdit *>(u"日期框_查询_开始"_s);
        auto *end = window.findChild<QDateEdit *>(u"日期框_查询_结束"_s);
        // Lists the enabled controls other than the two pickers, so any further control that a
        // click changes shows up as a difference.
        const auto others = [&] {
            QStringList names = enabledControls(&window);
            names.removeAll(start->objectName());
            names.removeAll(end->objectName());
            return names;
        };
        // Taken once, so every click is compared against the window's starting state.
        const QStringList before = others();

        // Three clicks check the toggle in both directions and then again after returning to
        // unchecked.
        for (const bool on : {true, false, true}) {
            // The click lands 4 pixels from the left edge at half height, rather than at the
            // widget's centre.
            QTest::mouseClick(range, Qt::LeftButton, {}, QPoint(4, range->height() / 2));
            QCOMPARE(range->isChecked(), on);
            QCOMPARE(start->isEnabled(), on);
            QCOMPARE(end->isEnabled(), on);
            QCOMPARE(others(), before);
        }
    }

    // Two kinds are used: 单选框3, the field kind, and 单选框4, the all kind that is checked at start.
    void fieldAndAllKinds()
    {
        TestHome home;
        const UserSession session(home.path(), u"小明"_s);
        QueryWindow window(home.context, session);
        window.show();
        auto *items = window.findChild<QComboBox *>(u"组合框_项目"_s);
        auto *editItems = window.findChild<QPushButton *>(u"按钮_编辑项目"_s);
        auto *fields = window.findChild<QComboBox *>(u"组合框_字段"_s);
        auto *keyword = window.findChild<QLineEdit *>(u"编辑框_查询内容"_s);
        auto *fieldKind = window.findChild<QRadioButton *>(u"单选框3"_s);
        auto *allKind = window.findChild<QRadioButton *>(u"单选框4"_s);

        // As an item kind would leave them: a filled, usable item box.
        items->addItems({u"所有项目"_s, u"餐饮"_s});
        // Selects 餐饮 so the test can show that the field kind keeps the selection as well as the
        // entries.
        items->setCurrentIndex(1);
        items->setEnabled(true);
        editItems->setEnabled(true);

        // Switching to the field kind disables the item controls and enables the field box and
        // keyword.
        QTest::mouseClick(fieldKind, Qt::LeftButton, {}, QPoint(4, fieldKind->height() / 2));
        QVERIFY(fieldKind->isChecked());
        QVERIFY(!allKind->isChecked());
        QVERIFY(!items->isEnabled());
        QVERIFY(!editItems->isEnabled());
        QVERIFY(fields->isEnabled());
        QVERIFY(keyword->isEnabled());
        QCOMPARE(items->count(), 2); // the field kind keeps the entries
        QCOMPARE(items->currentIndex(), 1);

        // Index 4 is 备注. Both values are set while the field kind is on, so the all kind can be
        // seen to keep them.
        keyword->setText(u"abc"_s);
        fields->setCurrentIndex(4);
        // The all kind empties the item box and disables every kind-specific control.
        QTest::mouseClick(allKind, Qt::LeftButton, {}, QPoint(4, allKind->height() / 2));
        QVERIFY(allKind->isChecked());
        QVERIFY(!fieldKind->isChecked());
        QCOMPARE(items->count(), 0);
        QVERIFY(!items->isEnabled());
        QVERIFY(!editItems->isEnabled());
        QVERIFY(!fields->isEnabled());
        QVERIFY(!keyword->isEnabled());
        // Switching kind keeps what was typed and chosen for the next field query.
        QCOMPARE(keyword->text(), u"abc"_s);
        QCOMPARE(fields->currentIndex(), 4);

        // The kinds leave the date range alone.
        QVERIFY(!window.findChild<QDateEdit *>(u"日期框_查询_开始"_s)->isEnabled());
        QVERIFY(!window.findChild<QDateEdit *>(u"日期框_查询_结束"_s)->isEnabled());
    }

    // Unlike the query case, this window opens over a session whose ledger is open, and it is
    // shown so that child geometries are final.
    void statisticsInitialState()
    {
        TestHome home;
        // The reference picker below must show this clock date, 2026-03-15.
        home.clock.time = QDateTime(QDate(2026, 3, 15), QTime(12, 0));
        const UserSession session = openSession(home);
        StatisticsWindow window(home.context, session);
        window.show();

        QCOMPARE(window.windowTitle(), u"收支统计"_s);
        // It opens at its laid-out size, which is also its least.
        QCOMPARE(window.size(), window.minimumSize());
        QVERIFY(window.testAttribute(Qt::WA_DeleteOnClose));

        // Three controls lie past the right edge: shown, yet out of sight. Every other one
        // fits the window.
        const QStringList outside = {u"标签3"_s, u"日期框_查询_开始"_s, u"标签12"_s};
        // A control passes when it is inside the window and not listed, or outside and listed; the
        // != acts as an exclusive or. The failure message names the control.
        for (const QWidget *control : window.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            const bool inside = window.rect().contains(control->geometry());
            QVERIFY2(inside != outside.contains(control->objectName()),
                     qPrintable(control->objectName()));
        }
        // QRect::right() is x + width − 1. In a window 400 wide, a right() of at least 400 means
        // the control reaches past pixel 399, the last visible column.
        for (const QString &name : outside)
            QVERIFY(window.findChild<QWidget *>(name)->geometry().right() >= window.width());

        auto *reference = window.findChild<QDateEdit *>(u"日期框_查询_结束"_s);
        QVERIFY(reference->calendarPopup());
        QCOMPARE(reference->date(), QDate(2026, 3, 15));

        // The editable box lists 1 to 12, yet no entry is selected (index −1) while its text reads
        // 6.
        auto *count = window.findChild<QComboBox *>(u"编辑框_数量"_s);
        QVERIFY(count->isEditable());
        QStringList twelve;
        for (int i = 1; i <= 12; ++i)
            twelve.append(QString::number(i));
        QCOMPARE(comboItems(count), twelve);
        QCOMPARE(count->currentIndex(), -1);
        QCOMPARE(count->currentText(), u"6"_s);

        auto *unit = window.findChild<QComboBox *>(u"组合框_查询方式"_s);
        QVERIFY(!unit->isEditable());
        QCOMPARE(comboItems(unit), (QStringList{u"天"_s, u"月"_s, u"年"_s}));
        // Index 1 in this unit list is 月.
        QCOMPARE(unit->currentIndex(), 1);

        auto *list = window.findChild<QTableView *>(u"超级列表框_统计"_s);
        QVERIFY(qobject_cast<ReportListModel *>(list->model()));
        // Four columns of 120 each, none of them hidden.
        const QList<std::pair<QString, int>> expected = {
            {u"日期"_s, 120}, {u"支出"_s, 120}, {u"收入"_s, 120}, {u"结余"_s, 120}};
        QCOMPARE(columns(list), expected);
    }

    // Closing either window through its title bar destroys it without a word.
    void closingDestroysTheWindow()
    {
        // The shared session lets both windows open over the same open ledger.
        TestHome home;
        const UserSession session = openSession(home);

        // The windows have no parent, so only WA_DeleteOnClose can delete them, and QPointer turns
        // null when that happens.
        QPointer<QDialog> windows[] = {new QueryWindow(home.context, session),
                                       new StatisticsWindow(home.context, session)};
        for (QPointer<QDialog> &window : windows) {
            window->show();
            window->close();
            // With WA_DeleteOnClose, Qt deletes the window later through deleteLater, so
            // QTRY_VERIFY runs the event loop until the pointer clears.
            QTRY_VERIFY(window.isNull());
        }
        // Closing through the title bar must not raise any dialog, such as a question or a
        // warning.
        QVERIFY(home.dialogs.shown().isEmpty());
    }
};

ORDANU_GUI_TEST_MAIN(ReportWindowsTest)

#include "test_windows_reports.moc"
