/*
 * Runs the records query dialog. Radio buttons choose expense items, income items, a field search
 * or all records, and an optional date range limits the days. runQuery() checks the inputs, lists
 * the range's days, builds a QuerySelection and fills m_results through RecordQuery::run inside a
 * LongPass. The query, sort, export and print jobs are all given passStarters(); after a pass or
 * an export the edit-items button is set back by followKind(). listItemRecords() presets kind,
 * item and dates and runs at once. Double-clicking a row opens its record; a change rewrites that
 * row, and a deletion clears the list and reruns the query.
 */
#include "reports/querywindow.h"

#include <QHeaderView>
#include <QPointer>

#include "export/reportexport.h"
#include "ledger/daytext.h"
#include "ledger/itemchoosers.h"
#include "ledger/itemeditorwindow.h"
#include "ledger/modifyrecordwindow.h"
#include "ledger/usersession.h"
#include "platform/appcontext.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/reportlistmodel.h"
#include "platform/reportsort.h"
#include "platform/widgets/growinglist.h"
#include "platform/widgets/longpass.h"
#include "platform/widgets/reportview.h"
#include "platform/widgets/uisetup.h"
#include "reports/periodlist.h"
#include "reports/reportprinting.h"
#include "reports/totalslabels.h"
#include "ui_querywindow.h"

namespace {

// The longest range a query lists: 92 days apart, 93 days.
constexpr qint64 longestRange = 92;

// This text fills index 0 of the item box. selection() and listItemRecords() go by that index, not
// by the text, so an item of the same name is still told apart.
const QString allItems = QStringLiteral("所有项目");

} // namespace

QueryWindow::QueryWindow(AppContext &context, const UserSession &session, QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::QueryWindow>()), m_context(context),
      m_session(session), m_results(new ReportListModel(this))
{
    m_ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    // The client area is the outer size minus the frame the title bar and borders take.
    setFixedSize(592 - frameWidth, 381 - frameHeight);
    // Below the main window's toolbar, which ends at 130 in the owner's frame.
    const int left = parent != nullptr ? parent->geometry().center().x() - width() / 2 : x();
    move(left, 130);
    new GrowingList(m_context, this, m_ui->超级列表框1, QStringLiteral("收支查询"));

    m_results->setColumns(RecordQuery::columns());
    m_ui->超级列表框1->setModel(m_results);
    setUpReportView(m_ui->超级列表框1, *m_results);

    const QDate today = m_context.clock.now().date();
    // By default the range is the last seven days, ending today.
    m_ui->日期框_查询_开始->setDate(today.addDays(-7));
    m_ui->日期框_查询_结束->setDate(today);

    connect(m_ui->选择框1, &QCheckBox::clicked, this, &QueryWindow::flipDateRange);
    connect(m_ui->单选框1, &QRadioButton::clicked, this,
            [this] { switchToItemKind(QuerySelection::Kind::Expense); });
    connect(m_ui->单选框2, &QRadioButton::clicked, this,
            [this] { switchToItemKind(QuerySelection::Kind::Income); });
    connect(m_ui->单选框3, &QRadioButton::clicked, this, &QueryWindow::switchToFieldKind);
    connect(m_ui->单选框4, &QRadioButton::clicked, this, &QueryWindow::switchToAllKind);
    connect(m_ui->按钮_编辑项目, &QPushButton::clicked, this, &QueryWindow::editItems);
    connect(m_ui->按钮_查询, &QPushButton::clicked, this, &QueryWindow::runQuery);
    connect(m_ui->按钮_导出Excel, &QPushButton::clicked, this, [this] { exportList(true); });
    connect(m_ui->按钮_导出CSV1, &QPushButton::clicked, this, [this] { exportList(false); });
    connect(m_ui->超级列表框1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &QueryWindow::sortByColumn);
    // A list filled anew is in no sorted order.
    connect(m_results, &QAbstractItemModel::modelReset, this, [this] {
        m_sortColumn = -1;
        showSortArrow();
    });
    addPrintAction(this, m_ui->超级列表框1, [this] { printList(); });
    connect(m_ui->超级列表框1, &QTableView::doubleClicked, this,
            [this](const QModelIndex &index) { modifyRow(index.row()); });

    // The window opens with the all-records controls: the item box emptied and every chooser
    // disabled.
    switchToAllKind();
}

QueryWindow::~QueryWindow() = default;

void QueryWindow::flipDateRange()
{
    // Each click flips both date boxes together.
    m_ui->日期框_查询_开始->setEnabled(!m_ui->日期框_查询_开始->isEnabled());
    m_ui->日期框_查询_结束->setEnabled(!m_ui->日期框_查询_结束->isEnabled());
}

void QueryWindow::switchToItemKind(QuerySelection::Kind kind)
{
    QComboBox *items = m_ui->组合框_项目;
    // The kind's items are reloaded from the session's items file on every switch, and then the
    // all-items entry is put in front. `kind` is only ever Expense or Income here.
    loadItemsIntoChooser(m_context, items, m_session.itemsPath(*recordKind(kind)), this);
    items->insertItem(0, allItems);
    items->setCurrentIndex(0);
    items->setEnabled(true);
    // The edit-items button stays off while a long pass runs.
    m_ui->按钮_编辑项目->setEnabled(!LongPass::runsFor(this));
    m_ui->组合框_字段->setEnabled(false);
    m_ui->编辑框_查询内容->setEnabled(false);
}

void QueryWindow::switchToFieldKind()
{
    m_ui->组合框_项目->setEnabled(false);
    m_ui->按钮_编辑项目->setEnabled(false);
    m_ui->组合框_字段->setEnabled(true);
    m_ui->编辑框_查询内容->setEnabled(true);
}

void QueryWindow::switchToAllKind()
{
    // The item box is emptied so that no stale item remains selected outside the item modes.
    m_ui->组合框_项目->clear();
    m_ui->组合框_项目->setEnabled(false);
    m_ui->按钮_编辑项目->setEnabled(false);
    m_ui->组合框_字段->setEnabled(false);
    m_ui->编辑框_查询内容->setEnabled(false);
}

void QueryWindow::editItems()
{
    // Items can be edited only in the expense or income item mode.
    QuerySelection::Kind kind;
    if (m_ui->单选框1->isChecked())
        kind = QuerySelection::Kind::Expense;
    else if (m_ui->单选框2->isChecked())
        kind = QuerySelection::Kind::Income;
    else
        return;
    (new ItemEditorWindow(m_context, m_session, *recordKind(kind), this))->exec();
    // The item list is reloaded, because editing may have added, renamed or removed items.
    switchToItemKind(kind);
}

void QueryWindow::runQuery()
{
    if (LongPass::runsFor(this))
        return;
    const bool range = m_ui->选择框1->isChecked();
    const QDate start = m_ui->日期框_查询_开始->date();
    const QDate end = m_ui->日期框_查询_结束->date();
    const qint64 days = PeriodList::interval(start, end, PeriodUnit::Day);
    // A range more than 92 days apart is refused, unless it is exactly the range listItemRecords()
    // set. For example, 1 January to 3 April 2023 is 92 days apart and allowed, while 1 January to
    // 4 April is refused.
    if (range && days > longestRange && std::pair(start, end) != m_givenRange) {
        showError(QStringLiteral("只能查询三个月的记录"));
        const QDateTime now = m_context.clock.now();
        // After a refusal, the range is reset to the three months ending now.
        m_ui->日期框_查询_结束->setDateTime(now);
        m_ui->日期框_查询_开始->setDateTime(now.addMonths(-3));
        return;
    }
    if (days < 0) {
        showError(QStringLiteral("开始日期 不能比 结束日期晚！！"));
        return;
    }
    // Without the range no day is looked at, so none is listed: a start in the year 100 must
    // not cost millions of entries.
    QComboBox *dayList = m_ui->组合框_日期范围;
    dayList->clear();
    std::optional<std::vector<QString>> dayTexts;
    if (range) {
        dayTexts = PeriodList::buildTexts(start, end, PeriodUnit::Day);
        // buildTexts() cannot return nothing here, because `days` was checked to be non-negative
        // above.
        for (std::size_t i = 0; i < dayTexts->size(); ++i)
            dayList->addItem((*dayTexts)[i], qint64(i + 1));
    }

    std::optional<QuerySelection> chosen = selection();
    if (chosen) {
        // Without a range, the selection carries no day list.
        chosen->days = std::move(dayTexts);
        // fill() returns false when the window went away or the pass was stopped; either way
        // nothing more is shown.
        if (!fill(*chosen))
            return;
    }
    // When selection() refused its inputs, this shows the totals of the list as it already stands.
    showTotals();
}

void QueryWindow::listItemRecords(QuerySelection::Kind kind, const QString &item, QDate first,
                                  QDate last)
{
    (kind == QuerySelection::Kind::Expense ? m_ui->单选框1 : m_ui->单选框2)->setChecked(true);
    switchToItemKind(kind);
    // Index 0 is every item, whatever its text; an item no longer in the list is added.
    QComboBox *items = m_ui->组合框_项目;
    int index = 1;
    // The search starts at 1, so the all-items entry never matches an item that has the same text.
    while (index < items->count() && items->itemText(index) != item)
        ++index;
    if (index == items->count())
        items->addItem(item);
    items->setCurrentIndex(index);
    m_ui->选择框1->setChecked(true);
    m_ui->日期框_查询_开始->setEnabled(true);
    m_ui->日期框_查询_结束->setEnabled(true);
    m_ui->日期框_查询_开始->setDate(first);
    m_ui->日期框_查询_结束->setDate(last);
    // The given range is remembered so that runQuery() lets it through the 92-day limit.
    m_givenRange = {first, last};
    runQuery();
}

std::optional<QuerySelection> QueryWindow::selection()
{
    QuerySelection chosen;
    if (m_ui->单选框1->isChecked() || m_ui->单选框2->isChecked()) {
        chosen.kind = m_ui->单选框1->isChecked() ? QuerySelection::Kind::Expense
                                                 : QuerySelection::Kind::Income;
        const int index = m_ui->组合框_项目->currentIndex();
        // The index is −1 when the box holds no entry.
        if (index < 0) {
            showError(QStringLiteral("选择需要查询的项目！！"));
            return std::nullopt;
        }
        // All items is chosen by index, not by text.
        chosen.allItems = index == 0;
        chosen.item = m_ui->组合框_项目->currentText();
    } else if (m_ui->单选框3->isChecked()) {
        chosen.kind = QuerySelection::Kind::Field;
        if (m_ui->组合框_字段->currentIndex() < 0) {
            showError(QStringLiteral("选择需要查询的项目！！"));
            return std::nullopt;
        }
        chosen.field = m_ui->组合框_字段->currentText();
        chosen.key = m_ui->编辑框_查询内容->text();
        if (chosen.key.isEmpty()) {
            showError(QStringLiteral("请输入被查询的关键字"));
            m_ui->编辑框_查询内容->setFocus();
            return std::nullopt;
        }
    }
    // In the all-records mode the selection keeps its default values.
    return chosen;
}

bool QueryWindow::fill(const QuerySelection &selection)
{
    Outcome finished = Outcome::success();
    const bool stillOpen = runPass([&](LongPass &pass) {
        const auto pace = [&](const RecordQuery::Progress &progress) {
            // The day bar moves only when the run reports a day count.
            if (progress.dayCount > 0)
                LongPass::showProgress(m_ui->进度条1, progress.day, progress.dayCount);
            // Until a record is read the record bar keeps its place, as it does over days
            // without records.
            if (progress.record > 0)
                LongPass::showProgress(m_ui->进度条2, progress.record, progress.recordCount);
            // The returned answer goes back to RecordQuery with each progress report and decides
            // whether it goes on.
            return pass.letEventsRun();
        };
        finished = RecordQuery::run(m_context.database, selection, *m_results, pace);
    });
    // This is false both when the window went away and when the pass was stopped. The caller then
    // skips the totals.
    if (!stillOpen)
        return false;
    if (!finished)
        showError(finished.error());
    return true;
}

QList<QWidget *> QueryWindow::passStarters() const
{
    // These are the buttons that start long jobs, and every pass, export and print is given them.
    return {m_ui->按钮_查询, m_ui->按钮_编辑项目, m_ui->按钮_导出Excel, m_ui->按钮_导出CSV1};
}

bool QueryWindow::runPass(const std::function<void(LongPass &)> &work)
{
    LongPass pass(this, passStarters());
    work(pass);
    // This is checked before release() and before anything else, so nothing of a deleted window is
    // touched.
    if (pass.windowGone())
        return false;
    pass.release();
    // The edit-items button is enabled again only if an item mode is chosen.
    followKind();
    return !pass.stopped();
}

void QueryWindow::followKind()
{
    m_ui->按钮_编辑项目->setEnabled(m_ui->单选框1->isChecked() || m_ui->单选框2->isChecked());
}

void QueryWindow::exportList(bool spreadsheet)
{
    // The QPointer turns null if the window is deleted while the export runs.
    const QPointer<QueryWindow> alive(this);
    ReportExport exporter(m_context, m_session, this, passStarters(), m_ui->进度条2);
    if (spreadsheet)
        exporter.toSpreadsheet(*m_results);
    else
        exporter.toCsv(*m_results);
    if (alive)
        followKind();
}

void QueryWindow::printList()
{
    // The days of the last run, when it had a range.
    const QComboBox *days = m_ui->组合框_日期范围;
    // The heading uses the day list of the last ranged run, taking the first 10 characters of its
    // first and last entries. Without a range it prints the all-dates text.
    const QString span = days->count() == 0 ? QStringLiteral("日期：全部")
                                            : QStringLiteral("日期：%1 至 %2")
                                                  .arg(days->itemText(0).left(10),
                                                       days->itemText(days->count() - 1).left(10));
    printReport(
        m_context, this, passStarters(),
        {QStringLiteral("收支查询 - %1").arg(m_session.userName()),
         span,
         m_results,
         {m_ui->标签_总支出->text(), m_ui->标签_总收入->text(), m_ui->标签_总结余->text()}});
}

void QueryWindow::showTotals()
{
    const RecordQuery::Totals totals = RecordQuery::totals(*m_results);
    ::showTotals(m_ui->标签_总支出, m_ui->标签_总收入, m_ui->标签_总结余, totals.expense,
                 totals.income);
}

void QueryWindow::sortByColumn(int column)
{
    // A click that cannot sort only redraws the current arrow.
    if (LongPass::runsFor(this) || m_results->rowCount() == 0) {
        showSortArrow();
        return;
    }
    // The first click sorts ascending in the list's own way; a second click on the same
    // column turns the order round, keeping equal rows as they stand, and a third ascends again.
    ReportSortOptions options;
    options.keyKind = sortKindForColumnTitle(m_results->columnTitle(column));
    // The first click on column 2 sorts ascending. A second click, with ascending recorded, sorts
    // descending and stable. A third click, with descending recorded, sorts ascending again.
    options.ascending = column != m_sortColumn || m_sortOrder == Qt::DescendingOrder;
    options.stable = !options.ascending;
    bool sorted = false;
    const bool stillOpen = runPass([&](LongPass &pass) {
        sorted = bool(
            sortReportList(m_results, column, options, [&pass] { return pass.letEventsRun(); }));
    });
    if (!stillOpen)
        return;
    // The recorded column and order change only when the sort finished, so the arrow keeps showing
    // the real order.
    if (sorted) {
        m_sortColumn = column;
        m_sortOrder = options.ascending ? Qt::AscendingOrder : Qt::DescendingOrder;
    }
    showSortArrow();
}

void QueryWindow::showSortArrow()
{
    QHeaderView *header = m_ui->超级列表框1->horizontalHeader();
    header->setSortIndicatorShown(m_sortColumn >= 0);
    header->setSortIndicator(m_sortColumn, m_sortOrder);
}

void QueryWindow::modifyRow(int row)
{
    if (LongPass::runsFor(this) || row < 0 || row >= m_results->rowCount())
        return;
    const QString category = m_results->text(row, RecordQuery::CategoryColumn);
    // The number cell identifies the record that ModifyRecordWindow opens.
    const int number = int(m_results->cell(row, RecordQuery::NumberColumn).wholeNumber());
    auto *window = new ModifyRecordWindow(m_context, m_session, category, number, this);
    connect(window, &ModifyRecordWindow::recordChanged, this,
            [this, row, number](const LedgerEntry &entry) {
                ReportRow changed;
                RecordQuery::fillRow(changed, entry, number);
                for (int column = 0; column < RecordQuery::ColumnCount; ++column)
                    m_results->setCell(row, column, changed.cells[column]);
                showTotals();
            });
    connect(window, &ModifyRecordWindow::recordDeleted, this, [this] {
        // The purge renumbered the later records: rows of the earlier run must not stay, or a
        // double-click would open another record, when the query cannot run again as its
        // inputs now stand.
        m_results->clear();
        showTotals();
        // The query is run again with the inputs as they now stand, refilling the list with the
        // renumbered records.
        runQuery();
    });
    // This blocks until the record window closes; its signals update the list while it is open.
    window->exec();
}

void QueryWindow::showError(const QString &text)
{
    m_context.dialogs.message(this, text, Dialogs::Icon::Error);
}
