#include "controlchecks.h"
#include "guitestmain.h"
#include "reportlistmodel.h"
#include "reports/querywindow.h"
#include "reports/statisticswindow.h"
#include "testhome.h"
#include "uisetup.h"

#include <QApplication>
#include <QCheckBox>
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

using namespace Qt::StringLiterals;

namespace {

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
    for (const QWidget *widget : window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (widget->isEnabled())
            names.append(widget->objectName());
    return names;
}

void addControlColumns()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("kind");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("shown");
}

void controlRow(const char *name, const char *kind, const QString &caption = {},
                bool enabled = true, bool shown = true)
{
    QTest::newRow(name) << QString::fromUtf8(name) << QByteArray(kind) << caption << enabled
                        << shown;
}

// Checks the control of the current row of a controls table on a fresh window of this kind:
// a direct child of the window, as the row says and, when mustFit, inside the window if shown.
template <class Window> void checkControlRow(bool mustFit)
{
    QFETCH(QString, name);
    QFETCH(QByteArray, kind);
    QFETCH(QString, caption);
    QFETCH(bool, enabled);
    QFETCH(bool, shown);

    TestHome home;
    Window window(home.context);
    window.show();
    checkControl(window, name, kind, caption, enabled, shown);
    if (QTest::currentTestFailed())
        return;
    const auto *control = window.template findChild<QWidget *>(name);
    QCOMPARE(control->parentWidget(), &window);
    if (mustFit && shown)
        QVERIFY2(window.rect().contains(control->geometry()), "control cut off by the window");
}

} // namespace

class ReportWindowsTest : public QObject
{
    Q_OBJECT

private slots:
    void queryControls_data()
    {
        addControlColumns();
        controlRow("选择框1", "QCheckBox", u"时间范围"_s);
        controlRow("日期框_查询_开始", "QDateEdit", {}, false);
        controlRow("标签12", "QLabel", u"到"_s);
        controlRow("日期框_查询_结束", "QDateEdit", {}, false);
        controlRow("外形框1", "QFrame");
        controlRow("单选框1", "QRadioButton", u"支出查询"_s);
        controlRow("单选框2", "QRadioButton", u"收入查询"_s);
        controlRow("标签2", "QLabel", u"项目"_s);
        controlRow("组合框_项目", "QComboBox", {}, false);
        controlRow("按钮_编辑项目", "QPushButton", u"编辑项目"_s, false);
        controlRow("单选框3", "QRadioButton", u"按字段查询"_s);
        controlRow("组合框_字段", "QComboBox", u"日期"_s, false);
        controlRow("标签3", "QLabel", u"包含"_s);
        controlRow("编辑框_查询内容", "QLineEdit", {}, false);
        controlRow("单选框4", "QRadioButton", u"查询所有"_s);
        controlRow("进度条1", "QProgressBar");
        controlRow("进度条2", "QProgressBar");
        controlRow("按钮_导出Excel", "QPushButton", u"导出Excel"_s);
        controlRow("按钮_导出CSV1", "QPushButton", u"导出CSV"_s);
        controlRow("按钮_查询", "QPushButton", u"查询"_s);
        controlRow("标签1", "QLabel", u"双击表项可编辑或删除记录单击列表头可以排序"_s);
        controlRow("超级列表框1", "QTableView");
        controlRow("标签_总支出", "QLabel", u"总支出：0.00"_s);
        controlRow("标签_总收入", "QLabel", u"总收入：0.00"_s);
        controlRow("标签_总结余", "QLabel", u"总结余：0.00"_s);
        controlRow("组合框_日期范围", "QComboBox", {}, true, false);
    }

    void queryControls() { checkControlRow<QueryWindow>(true); }

    void queryInitialState()
    {
        TestHome home;
        home.clock.time = QDateTime(QDate(2020, 2, 29), QTime(8, 30));
        QueryWindow window(home.context);

        QCOMPARE(window.windowTitle(), u"收支查询"_s);
        QCOMPARE(window.size(), QSize(592 - frameWidth, 381 - frameHeight));
        QCOMPARE(window.minimumSize(), window.maximumSize());
        QVERIFY(window.testAttribute(Qt::WA_DeleteOnClose));

        QVERIFY(!window.findChild<QCheckBox *>(u"选择框1"_s)->isChecked());
        for (const QString &name : {u"日期框_查询_开始"_s, u"日期框_查询_结束"_s}) {
            auto *date = window.findChild<QDateEdit *>(name);
            QVERIFY(date->calendarPopup());
            QCOMPARE(date->date(), QDate(2020, 2, 29));
        }

        QStringList checkedRadios;
        for (const auto *radio : window.findChildren<QRadioButton *>())
            if (radio->isChecked())
                checkedRadios.append(radio->objectName());
        QCOMPARE(checkedRadios, QStringList{u"单选框4"_s});

        auto *items = window.findChild<QComboBox *>(u"组合框_项目"_s);
        QVERIFY(!items->isEditable());
        QCOMPARE(items->count(), 0);
        auto *fields = window.findChild<QComboBox *>(u"组合框_字段"_s);
        QVERIFY(!fields->isEditable());
        QCOMPARE(comboItems(fields),
                 (QStringList{u"日期"_s, u"类别"_s, u"项目"_s, u"金额"_s, u"备注"_s}));
        QCOMPARE(fields->currentIndex(), 0);
        QCOMPARE(window.findChild<QComboBox *>(u"组合框_日期范围"_s)->count(), 0);

        auto *rule = window.findChild<QFrame *>(u"外形框1"_s);
        QCOMPARE(rule->frameShape(), QFrame::HLine);

        auto *list = window.findChild<QTableView *>(u"超级列表框1"_s);
        QVERIFY(qobject_cast<ReportListModel *>(list->model()));
        QCOMPARE(list->model()->rowCount(), 0);
        const QList<std::pair<QString, int>> expected = {{u"日期"_s, 130}, {u"类别"_s, 80},
                                                         {u"项目"_s, 80},  {u"金额"_s, 120},
                                                         {u"备注"_s, 110}, {u"记录号"_s, 0}};
        QCOMPARE(columns(list), expected);
        QVERIFY(!list->horizontalHeader()->isHidden());
    }

    // The range check box flips both date pickers and nothing else, at every click.
    void timeRangeTogglesOnlyTheDatePickers()
    {
        TestHome home;
        QueryWindow window(home.context);
        window.show();
        auto *range = window.findChild<QCheckBox *>(u"选择框1"_s);
        auto *start = window.findChild<QDateEdit *>(u"日期框_查询_开始"_s);
        auto *end = window.findChild<QDateEdit *>(u"日期框_查询_结束"_s);
        const auto others = [&] {
            QStringList names = enabledControls(&window);
            names.removeAll(start->objectName());
            names.removeAll(end->objectName());
            return names;
        };
        const QStringList before = others();

        for (const bool on : {true, false, true}) {
            QTest::mouseClick(range, Qt::LeftButton, {}, QPoint(4, range->height() / 2));
            QCOMPARE(range->isChecked(), on);
            QCOMPARE(start->isEnabled(), on);
            QCOMPARE(end->isEnabled(), on);
            QCOMPARE(others(), before);
        }
    }

    void fieldAndAllKinds()
    {
        TestHome home;
        QueryWindow window(home.context);
        window.show();
        auto *items = window.findChild<QComboBox *>(u"组合框_项目"_s);
        auto *editItems = window.findChild<QPushButton *>(u"按钮_编辑项目"_s);
        auto *fields = window.findChild<QComboBox *>(u"组合框_字段"_s);
        auto *keyword = window.findChild<QLineEdit *>(u"编辑框_查询内容"_s);
        auto *fieldKind = window.findChild<QRadioButton *>(u"单选框3"_s);
        auto *allKind = window.findChild<QRadioButton *>(u"单选框4"_s);

        // As an item kind would leave them: a filled, usable item box.
        items->addItems({u"所有项目"_s, u"餐饮"_s});
        items->setCurrentIndex(1);
        items->setEnabled(true);
        editItems->setEnabled(true);

        QTest::mouseClick(fieldKind, Qt::LeftButton, {}, QPoint(4, fieldKind->height() / 2));
        QVERIFY(fieldKind->isChecked());
        QVERIFY(!allKind->isChecked());
        QVERIFY(!items->isEnabled());
        QVERIFY(!editItems->isEnabled());
        QVERIFY(fields->isEnabled());
        QVERIFY(keyword->isEnabled());
        QCOMPARE(items->count(), 2); // the field kind keeps the entries
        QCOMPARE(items->currentIndex(), 1);

        keyword->setText(u"abc"_s);
        fields->setCurrentIndex(4);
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

    void statisticsControls_data()
    {
        addControlColumns();
        controlRow("标签1", "QLabel", u"开始日期"_s);
        controlRow("日期框_查询_结束", "QDateEdit");
        controlRow("标签2", "QLabel", u"间隔时间"_s);
        controlRow("编辑框_数量", "QComboBox", u"6"_s);
        controlRow("组合框_查询方式", "QComboBox", u"月"_s);
        controlRow("按钮_导出Excel", "QPushButton", u"导出Excel"_s);
        controlRow("按钮_统计", "QPushButton", u"统计"_s);
        controlRow("超级列表框_统计", "QTableView");
        controlRow("标签_总支出", "QLabel", u"总支出：0.00"_s);
        controlRow("标签_总收入", "QLabel", u"总收入：0.00"_s);
        controlRow("标签_总结余", "QLabel", u"总结余：0.00"_s);
        controlRow("标签3", "QLabel", u"结束日期"_s);
        controlRow("日期框_查询_开始", "QDateEdit");
        controlRow("标签12", "QLabel", u"到"_s);
    }

    void statisticsControls() { checkControlRow<StatisticsWindow>(false); }

    void statisticsInitialState()
    {
        TestHome home;
        home.clock.time = QDateTime(QDate(2026, 3, 15), QTime(12, 0));
        StatisticsWindow window(home.context);
        window.show();

        QCOMPARE(window.windowTitle(), u"收支统计"_s);
        QCOMPARE(window.size(), QSize(578 - frameWidth, 333 - frameHeight));
        QCOMPARE(window.minimumSize(), window.maximumSize());
        QVERIFY(window.testAttribute(Qt::WA_DeleteOnClose));

        // Three controls lie past the right edge: shown, yet out of sight. Every other one
        // fits the window.
        const QStringList outside = {u"标签3"_s, u"日期框_查询_开始"_s, u"标签12"_s};
        for (const QWidget *control : window.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            const bool inside = window.rect().contains(control->geometry());
            QVERIFY2(inside != outside.contains(control->objectName()),
                     qPrintable(control->objectName()));
        }
        for (const QString &name : outside)
            QVERIFY(window.findChild<QWidget *>(name)->geometry().right() >= window.width());

        auto *reference = window.findChild<QDateEdit *>(u"日期框_查询_结束"_s);
        QVERIFY(reference->calendarPopup());
        QCOMPARE(reference->date(), QDate(2026, 3, 15));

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
        QCOMPARE(unit->currentIndex(), 1);

        auto *list = window.findChild<QTableView *>(u"超级列表框_统计"_s);
        QVERIFY(qobject_cast<ReportListModel *>(list->model()));
        const QList<std::pair<QString, int>> expected = {
            {u"日期"_s, 120}, {u"支出"_s, 120}, {u"收入"_s, 120}, {u"结余"_s, 120}};
        QCOMPARE(columns(list), expected);
    }

    // Closing either window through its title bar destroys it without a word.
    void closingDestroysTheWindow()
    {
        TestHome home;

        QPointer<QDialog> windows[] = {new QueryWindow(home.context),
                                       new StatisticsWindow(home.context)};
        for (QPointer<QDialog> &window : windows) {
            window->show();
            window->close();
            QTRY_VERIFY(window.isNull());
        }
        QVERIFY(home.dialogs.shown().isEmpty());
    }
};

ORDANU_GUI_TEST_MAIN(ReportWindowsTest)

#include "test_windows_reports.moc"
