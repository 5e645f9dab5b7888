/*
 * Exercises ReportListModel, a table model whose rows hold a title in cell 0, further cells and a
 * 64-bit item value, together with setUpReportView for a QTableView. Most tests use Fixture, which
 * sets three columns and keeps a QAbstractItemModelTester attached, so the model's change signals
 * are also checked for consistency. Tests change rows through appendRow, appendRows, insertRow,
 * removeRow, reorderRows and moveRows, then compare titles, item values and other cells to show
 * that whole rows travel together and that selections follow them. A refused change is detected by
 * revision() having the same value before and after.
 */
#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include <cmath>
#include <limits>

#include "platform/conversions.h"
#include "platform/reportlistmodel.h"
#include "platform/widgets/reportview.h"

using namespace Qt::StringLiterals;

namespace {

// A model watched by Qt's own consistency checker for the whole test.
struct Fixture
{
    // Each title becomes a column 100 wide; the default gives three columns, so the valid cell
    // columns are 0 to 2.
    explicit Fixture(const QStringList &titles = {u"日期"_s, u"金额"_s, u"记录号"_s})
    {
        QList<ReportColumn> columns;
        for (const QString &title : titles)
            columns.append({title, 100});
        model.setColumns(columns);
    }
    // Row titles from first to last.
    QStringList titles() const
    {
        QStringList result;
        for (int row = 0; row < model.rowCount(); ++row)
            result.append(model.text(row, 0));
        return result;
    }
    QList<qint64> itemValues() const
    {
        QList<qint64> result;
        for (int row = 0; row < model.rowCount(); ++row)
            result.append(model.itemValue(row));
        return result;
    }

    ReportListModel model;
    // Members are initialised in declaration order, so model exists when the tester attaches to
    // it; the tester reports model inconsistencies as test failures.
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::QtTest};
};

} // namespace

class TestReportListModel : public QObject
{
    Q_OBJECT
private slots:
    void columnsAndHeaders();
    void cellsReadAndWrite();
    void typedCells_data();
    void typedCells();
    void amountTextIsTheWrittenNumber();
    void sameTextsShareANumber();
    void insertShiftsLaterRows_data();
    void insertShiftsLaterRows();
    void removeShiftsLaterRows();
    void findRow();
    void clearKeepsColumns();
    void bulkAppendIsOneInsertion();
    void reorderMovesWholeRowsAndSelection();
    void reorderRefusesNonPermutation();
    void moveRowsCarriesWholeRows_data();
    void moveRowsCarriesWholeRows();
    void viewShowsReportList();
};

void TestReportListModel::columnsAndHeaders()
{
    ReportListModel model;
    model.setColumns({{u"日期"_s, 130}, {u"金额"_s, 120, Qt::AlignCenter}, {u"记录号"_s, 0}});
    QCOMPARE(model.columnCount(), 3);
    QCOMPARE(model.columnTitle(1), u"金额"_s);
    QCOMPARE(model.columnWidth(0), 130);
    // A width of 0 is kept as given; viewShowsReportList shows that such a column is hidden in the
    // view.
    QCOMPARE(model.columnWidth(2), 0);
    // Column 3 is past the three columns and gives an empty title.
    QCOMPARE(model.columnTitle(3), QString());
    QCOMPARE(model.headerData(2, Qt::Horizontal).toString(), u"记录号"_s);
    // There is no vertical header data, so rows carry no row labels.
    QVERIFY(!model.headerData(0, Qt::Vertical).isValid());

    const int row = model.appendRow(u"2012-03-09 星期五"_s);
    // The alignment set on the column applies to that column's cells.
    QCOMPARE(model.data(model.index(row, 1), Qt::TextAlignmentRole).value<Qt::Alignment>(),
             Qt::Alignment(Qt::AlignCenter));
}

void TestReportListModel::cellsReadAndWrite()
{
    Fixture f;
    QCOMPARE(f.model.appendRow(u"早饭"_s, 12), 0);
    QCOMPARE(f.model.appendRow(u"午饭"_s), 1);

    QCOMPARE(f.model.text(0, 0), u"早饭"_s);
    QCOMPARE(f.model.text(0, 1), QString()); // never written
    QCOMPARE(f.model.itemValue(0), 12);
    QCOMPARE(f.model.itemValue(1), 0);
    QCOMPARE(f.model.data(f.model.index(0, 0), ReportListModel::ItemValueRole).toLongLong(), 12);

    QSignalSpy changed(&f.model, &QAbstractItemModel::dataChanged);
    QVERIFY(f.model.setText(1, 2, u"7"_s));
    QCOMPARE(f.model.text(1, 2), u"7"_s);
    QCOMPARE(f.model.data(f.model.index(1, 2)).toString(), u"7"_s);
    QCOMPARE(changed.size(), 1);
    QVERIFY(f.model.setText(1, 0, u"晚饭"_s)); // the row title is cell 0
    QCOMPARE(f.model.text(1, 0), u"晚饭"_s);

    // Outside the list: refused, nothing changes.
    const quint64 revision = f.model.revision();
    QVERIFY(!f.model.setText(2, 0, u"x"_s));
    QVERIFY(!f.model.setText(0, 3, u"x"_s));
    QVERIFY(!f.model.setText(-1, 0, u"x"_s));
    QCOMPARE(f.model.revision(), revision);
    // Reads outside the list give an empty text or 0.
    QCOMPARE(f.model.text(5, 0), QString());
    QCOMPARE(f.model.text(0, -1), QString());
    QCOMPARE(f.model.itemValue(9), 0);
}

void TestReportListModel::typedCells_data()
{
    QTest::addColumn<ReportCell>("cell");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("raw");
    QTest::newRow("amount") << ReportCell::amount(12.5) << u"12.50"_s << QVariant(12.5);
    QTest::newRow("negative amount")
        << ReportCell::amount(-150.5) << u"-150.50"_s << QVariant(-150.5);
    // The value is what the text shows, so that sorts and sums agree with the list.
    QTest::newRow("rounded half up") << ReportCell::amount(2.675) << u"2.68"_s << QVariant(2.68);
    // -0.004 rounds to zero, and the text shows no minus sign; the raw value is 0.
    QTest::newRow("rounds to zero") << ReportCell::amount(-0.004) << u"0.00"_s << QVariant(0.0);
    QTest::newRow("large amount") << ReportCell::amount(123456789012.345) << u"123456789012.35"_s
                                  << QVariant(123456789012.35);
    // 1e20 is written out in full with two decimals, not in exponent form.
    QTest::newRow("huge amount") << ReportCell::amount(1e20) << u"100000000000000000000.00"_s
                                 << QVariant(1e20);
    // Infinity gives no number text, so the cell shows "inf" and its raw value is that string.
    QTest::newRow("amount that is no number")
        << ReportCell::amount(std::numeric_limits<double>::infinity()) << u"inf"_s
        << QVariant(u"inf"_s);
    QTest::newRow("record number")
        << ReportCell::wholeNumber(12) << u"12"_s << QVariant(qint64(12));
    QTest::newRow("day") << ReportCell::day(u"2012-03-09 星期五"_s) << u"2012-03-09 星期五"_s
                         << QVariant(QDate(2012, 3, 9));
    // A day text that does not start with a date keeps its text, and its raw value is an invalid
    // date.
    QTest::newRow("day text naming no day")
        << ReportCell::day(u"昨天"_s) << u"昨天"_s << QVariant(QDate());
    QTest::newRow("text") << ReportCell(u"早饭"_s) << u"早饭"_s << QVariant(u"早饭"_s);
    // An empty cell has an invalid QVariant as its raw value.
    QTest::newRow("empty") << ReportCell(QString()) << QString() << QVariant();
}

void TestReportListModel::typedCells()
{
    QFETCH(ReportCell, cell);
    QFETCH(QString, text);
    QFETCH(QVariant, raw);

    Fixture f;
    // Row 0 gets the cell in column 1 through appendRows, and row 1 gets it in column 2 through
    // setCell, so both paths must give the same text and raw value.
    f.model.appendRows(std::vector<ReportRow>{{{u"a"_s, cell}, 1}, {{u"b"_s}, 2}});
    QCOMPARE(f.model.text(0, 1), text);
    QCOMPARE(f.model.data(f.model.index(0, 1)).toString(), text);
    QCOMPARE(f.model.data(f.model.index(0, 1), ReportListModel::RawValueRole), raw);
    // The same value written into a cell later.
    QVERIFY(f.model.setCell(1, 2, cell));
    QCOMPARE(f.model.text(1, 2), text);
    QCOMPARE(f.model.data(f.model.index(1, 2), ReportListModel::RawValueRole), raw);
}

// Amount texts are made on demand by their own quick way; they must be what the platform's
// two-decimal formatting writes.
void TestReportListModel::amountTextIsTheWrittenNumber()
{
    Fixture f;
    f.model.appendRow(u"a"_s);
    // A fixed seed makes the 20000 values the same on every run. bounded's upper bound is
    // exclusive, so the scale runs from 10^-3 to 10^18, and generateDouble() - 0.3 lies in [-0.3,
    // 0.7), so negative values are covered too.
    QRandomGenerator random(20120309);
    for (int i = 0; i < 20000; ++i) {
        const double scale = std::pow(10.0, random.bounded(-3, 19));
        const double value = (random.generateDouble() - 0.3) * scale;
        f.model.setCell(0, 1, ReportCell::amount(value));
        const QString expected = Conversions::numberToText(value, 2);
        // On a mismatch the value is printed with 17 significant digits, enough to tell that
        // double from any other.
        if (f.model.text(0, 1) != expected)
            QFAIL(qPrintable(
                u"%1: %2, not %3"_s.arg(value, 0, 'g', 17).arg(f.model.text(0, 1), expected)));
    }
}

void TestReportListModel::sameTextsShareANumber()
{
    Fixture f;
    f.model.appendRows(
        std::vector<ReportRow>{{{ReportCell::day(u"2012-03-09 星期五"_s), u"早饭"_s}, 1},
                               {{u"早饭"_s, u"2012-03-09 星期五"_s, ReportCell::amount(1)}, 2}});
    // The day cell and the plain text with the same wording share a number, as do the two 早饭
    // cells, so there are two shared texts; the cell's type does not split them.
    QCOMPARE(f.model.sharedTextCount(), 2);
    QCOMPARE(f.model.sharedTextNumber(0, 1), f.model.sharedTextNumber(1, 0));
    QCOMPARE(f.model.sharedTextNumber(0, 0), f.model.sharedTextNumber(1, 1));
    QVERIFY(f.model.sharedTextNumber(0, 0) != f.model.sharedTextNumber(0, 1));
    // Amounts, empty cells and cells outside the list give -1 instead of a shared number.
    QCOMPARE(f.model.sharedTextNumber(1, 2), -1); // an amount
    QCOMPARE(f.model.sharedTextNumber(0, 2), -1); // empty
    QCOMPARE(f.model.sharedTextNumber(2, 0), -1); // outside
    f.model.clear();
    QCOMPARE(f.model.sharedTextCount(), 0);
}

void TestReportListModel::insertShiftsLaterRows_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("expectedIndex");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("first") << 0 << 0 << QStringList{u"x"_s, u"a"_s, u"b"_s, u"c"_s};
    QTest::newRow("middle") << 1 << 1 << QStringList{u"a"_s, u"x"_s, u"b"_s, u"c"_s};
    QTest::newRow("end") << 3 << 3 << QStringList{u"a"_s, u"b"_s, u"c"_s, u"x"_s};
    // An index past the end, or -1, appends, and insertRow returns the row actually used, here 3.
    QTest::newRow("past end appends") << 9 << 3 << QStringList{u"a"_s, u"b"_s, u"c"_s, u"x"_s};
    QTest::newRow("no selection appends") << -1 << 3 << QStringList{u"a"_s, u"b"_s, u"c"_s, u"x"_s};
}

void TestReportListModel::insertShiftsLaterRows()
{
    QFETCH(int, index);
    QFETCH(int, expectedIndex);
    QFETCH(QStringList, expected);

    Fixture f;
    for (const QString &title : {u"a"_s, u"b"_s, u"c"_s}) {
        // Each row's item value is its title's character code, so the checks below can tell which
        // row ended up where.
        const int row = f.model.appendRow(title, title.at(0).unicode());
        f.model.setText(row, 1, title + u"1"_s);
    }
    QCOMPARE(f.model.insertRow(index, u"x"_s, 99), expectedIndex);
    QCOMPARE(f.titles(), expected);
    // The later rows moved down with their other cells and item values.
    for (int row = 0; row < f.model.rowCount(); ++row) {
        const QString title = f.model.text(row, 0);
        QCOMPARE(f.model.itemValue(row), title == u"x" ? 99 : title.at(0).unicode());
        QCOMPARE(f.model.text(row, 1), title == u"x" ? QString() : title + u"1"_s);
    }
}

void TestReportListModel::removeShiftsLaterRows()
{
    Fixture f;
    for (int i = 0; i < 4; ++i)
        f.model.appendRow(QString::number(i), i);

    QVERIFY(f.model.removeRow(1));
    QCOMPARE(f.titles(), (QStringList{u"0"_s, u"2"_s, u"3"_s}));
    QCOMPARE(f.itemValues(), (QList<qint64>{0, 2, 3}));
    QVERIFY(f.model.removeRow(2)); // the last row
    QCOMPARE(f.titles(), (QStringList{u"0"_s, u"2"_s}));

    // Row 2 no longer exists and -1 is never a row; removeRows(1, 2) would reach the missing row
    // 2, so it too removes nothing.
    QVERIFY(!f.model.removeRow(2));
    QVERIFY(!f.model.removeRow(-1));
    QVERIFY(!f.model.removeRows(1, 2));
    QCOMPARE(f.model.rowCount(), 2);
}

void TestReportListModel::findRow()
{
    Fixture f;
    f.model.appendRow(u"Tea"_s);
    f.model.appendRow(u"早饭"_s);
    f.model.appendRow(u"早饭"_s);
    f.model.setText(0, 1, u"早饭"_s); // other columns are not searched

    QCOMPARE(f.model.findRow(u"早饭"_s), 1); // the first of two
    // Only whole titles in column 0 match, and case counts unless CaseInsensitive is asked for.
    QCOMPARE(f.model.findRow(u"早"_s), -1);  // whole titles only
    QCOMPARE(f.model.findRow(u"tea"_s), -1);
    QCOMPARE(f.model.findRow(u"tea"_s, Qt::CaseInsensitive), 0);
    f.model.removeRow(1);
    // After row 1 is removed, the second 早饭 has moved up to row 1.
    QCOMPARE(f.model.findRow(u"早饭"_s), 1);
    // An empty title is not found, even in an empty model.
    QCOMPARE(Fixture().model.findRow(QString()), -1);
}

void TestReportListModel::clearKeepsColumns()
{
    Fixture f;
    f.model.appendRow(u"a"_s, 1);
    f.model.appendRow(u"b"_s, 2);
    f.model.clear();
    QCOMPARE(f.model.rowCount(), 0);
    QCOMPARE(f.model.columnCount(), 3);
    QCOMPARE(f.model.appendRow(u"c"_s), 0);
}

void TestReportListModel::bulkAppendIsOneInsertion()
{
    Fixture f;
    f.model.appendRow(u"first"_s);
    QSignalSpy inserted(&f.model, &QAbstractItemModel::rowsInserted);

    std::vector<ReportRow> rows;
    for (int i = 0; i < 100000; ++i)
        rows.push_back({{QString::number(i), u"%1.00"_s.arg(i)}, i + 1});
    // appendRows returns the first new row, 1 here; with no rows it returns rowCount() and emits
    // no signal.
    QCOMPARE(f.model.appendRows(std::move(rows)), 1);

    QCOMPARE(inserted.size(), 1);
    // rowsInserted's arguments are parent, first and last, so one signal covers rows 1 to 100000.
    QCOMPARE(inserted.at(0).at(1).toInt(), 1);
    QCOMPARE(inserted.at(0).at(2).toInt(), 100000);
    QCOMPARE(f.model.rowCount(), 100001);
    QCOMPARE(f.model.text(100000, 0), u"99999"_s);
    QCOMPARE(f.model.text(100000, 1), u"99999.00"_s);
    // A row given fewer cells than there are columns reads empty in the rest.
    QCOMPARE(f.model.text(100000, 2), QString());
    QCOMPARE(f.model.itemValue(100000), 100000);

    QCOMPARE(f.model.appendRows({}), 100001);
    QCOMPARE(inserted.size(), 1);
}

void TestReportListModel::reorderMovesWholeRowsAndSelection()
{
    Fixture f;
    for (int i = 0; i < 4; ++i) {
        f.model.appendRow(QString::number(i), 10 + i);
        f.model.setText(i, 2, u"r%1"_s.arg(i));
    }
    QItemSelectionModel selection(&f.model);
    selection.setCurrentIndex(f.model.index(1, 0), QItemSelectionModel::ClearAndSelect);
    // One layoutChanged signal covers the whole reorder, and the selection model follows its rows
    // through it.
    QSignalSpy layout(&f.model, &QAbstractItemModel::layoutChanged);

    // The list gives, for each new position, the old row placed there: new row 0 takes old row 3,
    // new row 1 keeps old row 1, and so on.
    QVERIFY(f.model.reorderRows({3, 1, 0, 2}));

    QCOMPARE(layout.size(), 1);
    QCOMPARE(f.titles(), (QStringList{u"3"_s, u"1"_s, u"0"_s, u"2"_s}));
    QCOMPARE(f.itemValues(), (QList<qint64>{13, 11, 10, 12}));
    QCOMPARE(f.model.text(0, 2), u"r3"_s);
    QCOMPARE(f.model.text(3, 2), u"r2"_s);
    QCOMPARE(selection.currentIndex().row(), 1); // row "1" stayed in place

    // Applied to 3, 1, 0, 2, the list puts old row 1, titled "1", first, so the current index
    // moves to row 0.
    QVERIFY(f.model.reorderRows({1, 2, 3, 0}));
    QCOMPARE(selection.currentIndex().row(), 0); // and follows row "1" when it moves
    QCOMPARE(f.model.text(0, 0), u"1"_s);
}

void TestReportListModel::reorderRefusesNonPermutation()
{
    Fixture f;
    for (int i = 0; i < 3; ++i)
        f.model.appendRow(QString::number(i));
    const quint64 revision = f.model.revision();
    // A list of the wrong length, one with a duplicate, one with a row past the end and one with a
    // negative row are all refused.
    QVERIFY(!f.model.reorderRows({0, 1}));
    QVERIFY(!f.model.reorderRows({0, 1, 1}));
    QVERIFY(!f.model.reorderRows({0, 1, 3}));
    QVERIFY(!f.model.reorderRows({0, -1, 2}));
    QCOMPARE(f.titles(), (QStringList{u"0"_s, u"1"_s, u"2"_s}));
    QCOMPARE(f.model.revision(), revision);
}

void TestReportListModel::moveRowsCarriesWholeRows_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("to");
    QTest::addColumn<QStringList>("expected"); // empty: refused
    // to is the row, in the old numbering, before which the moved rows are placed, as in
    // QAbstractItemModel::moveRows; moving row 1 before row 3 lands it at index 2.
    QTest::newRow("up one") << 2 << 1 << 1 << QStringList{u"0"_s, u"2"_s, u"1"_s, u"3"_s};
    QTest::newRow("down one") << 1 << 1 << 3 << QStringList{u"0"_s, u"2"_s, u"1"_s, u"3"_s};
    QTest::newRow("to the top") << 3 << 1 << 0 << QStringList{u"3"_s, u"0"_s, u"1"_s, u"2"_s};
    QTest::newRow("to the bottom") << 0 << 1 << 4 << QStringList{u"1"_s, u"2"_s, u"3"_s, u"0"_s};
    QTest::newRow("two rows") << 0 << 2 << 4 << QStringList{u"2"_s, u"3"_s, u"0"_s, u"1"_s};
    // The destinations from and from + count would leave the order as it is and are refused.
    QTest::newRow("onto itself") << 1 << 1 << 1 << QStringList();
    QTest::newRow("just past itself") << 1 << 1 << 2 << QStringList();
    // Rows 0 to 2 cannot be placed before row 2, which is one of them.
    QTest::newRow("into the moved rows") << 0 << 3 << 2 << QStringList();
    QTest::newRow("past the end") << 0 << 1 << 5 << QStringList();
    // Rows 3 and 4 are asked for, but row 4 does not exist.
    QTest::newRow("rows outside") << 3 << 2 << 0 << QStringList();
    QTest::newRow("no rows") << 1 << 0 << 3 << QStringList();
}

void TestReportListModel::moveRowsCarriesWholeRows()
{
    QFETCH(int, from);
    QFETCH(int, count);
    QFETCH(int, to);
    QFETCH(QStringList, expected);

    Fixture f;
    for (int i = 0; i < 4; ++i) {
        f.model.appendRow(QString::number(i), 10 + i);
        f.model.setCell(i, 1, ReportCell::amount(i + 0.5));
        f.model.setCell(i, 2, ReportCell::wholeNumber(i));
    }
    QItemSelectionModel selection(&f.model);
    selection.setCurrentIndex(f.model.index(from, 0), QItemSelectionModel::ClearAndSelect);
    const quint64 revision = f.model.revision();

    // Both parents are empty indexes, which stand for the list's top level.
    QCOMPARE(f.model.moveRows({}, from, count, {}, to), !expected.isEmpty());

    if (expected.isEmpty()) {
        QCOMPARE(f.titles(), (QStringList{u"0"_s, u"1"_s, u"2"_s, u"3"_s}));
        QCOMPARE(f.model.revision(), revision);
        return;
    }
    QCOMPARE(f.titles(), expected);
    for (int row = 0; row < 4; ++row) {
        const int source = expected.at(row).toInt();
        QCOMPARE(f.model.itemValue(row), 10 + source);
        QCOMPARE(f.model.cell(row, 1).number(), source + 0.5);
        QCOMPARE(f.model.cell(row, 2).wholeNumber(), source);
    }
    // The current index follows the moved row from to wherever its title now stands.
    QCOMPARE(selection.currentIndex().row(), expected.indexOf(QString::number(from)));
}

void TestReportListModel::viewShowsReportList()
{
    ReportListModel model;
    model.setColumns({{u"日期"_s, 130}, {u"金额"_s, 120}, {u"记录号"_s, 0}});
    model.appendRow(u"2012-03-09 星期五"_s, 1);
    QTableView view;
    view.setModel(&model);
    setUpReportView(&view, model);

    QCOMPARE(view.columnWidth(0), 130);
    QCOMPARE(view.columnWidth(1), 120);
    QVERIFY(!view.isColumnHidden(1));
    // Column 2 has width 0 and is hidden in the view.
    QVERIFY(view.isColumnHidden(2));
    QVERIFY(view.verticalHeader()->isHidden());
    QCOMPARE(view.selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(view.selectionMode(), QAbstractItemView::SingleSelection);
    QCOMPARE(view.editTriggers(), QAbstractItemView::NoEditTriggers);
    // Cells are not editable in the model either, not only through the view's edit triggers.
    QVERIFY(!(model.flags(model.index(0, 1)) & Qt::ItemIsEditable));
}

QTEST_MAIN(TestReportListModel)
#include "test_reportlistmodel.moc"
