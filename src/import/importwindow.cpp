/*
 * Runs the import dialog: choose a CSV file, match its columns to ledger fields, check, then
 * import. chooseFile loads the file and takes a mapping from its titles or from 配置.ini.
 * showColumns and showPreview fill the choosers and the preview from m_mapping and the first
 * records. check reads an ImportPlan and marks duplicates, and importRecords appends it. Any
 * change of the choices drops m_plan, so an import uses a plan read under the current choices.
 * Long work runs through runPass, whose pace shows progress, lets events run and watches the stop
 * button.
 */
#include "import/importwindow.h"

#include <QDir>

#include <algorithm>
#include <utility>

#include "import/importitems.h"
#include "import/ledgerimport.h"
#include "ledger/usersession.h"
#include "platform/appcontext.h"
#include "platform/conversions.h"
#include "platform/dialogs.h"
#include "platform/reportlistmodel.h"
#include "platform/tabledatabase.h"
#include "platform/widgets/longpass.h"
#include "platform/widgets/reportview.h"
#include "platform/widgets/uisetup.h"
#include "ui_importwindow.h"

using namespace Qt::StringLiterals;

namespace {

// The records the preview shows, below the titles.
constexpr int previewRows = 20;
// The lines the list of problems and duplicates shows; the label counts them all.
constexpr int listedLines = 2000;
// The new items a question names before "等".
constexpr int namedItems = 10;

const QString noColumn = u"（无）"_s;
const QString bySign = u"按金额正负（负数为支出）"_s;

QString columnName(int column, const QStringList &titles, bool titleRow)
{
    // Titles are used only when the first record is a title row. A blank title falls back to the
    // number alone, such as "第3列".
    const QString title = titleRow ? titles.value(column).trimmed() : QString();
    return title.isEmpty() ? u"第%1列"_s.arg(column + 1)
                           : u"第%1列：%2"_s.arg(column + 1).arg(title);
}

QString duplicateText(const LedgerEntry &entry)
{
    // The day is cut to its first ten characters.
    return u"与账本中已有的记录相同（%1 %2 %3 %4）"_s.arg(
        entry.day.left(10), entry.category, entry.item, Conversions::numberToText(entry.amount, 2));
}

} // namespace

ImportWindow::ImportWindow(AppContext &context, const UserSession &session, QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::ImportWindow>()), m_context(context),
      m_session(session), m_preview(new ReportListModel(this))
{
    m_ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(646 - frameWidth, 534 - frameHeight);
    m_ui->超级列表框_预览->setModel(m_preview);
    setUpReportView(m_ui->超级列表框_预览, *m_preview);

    connect(m_ui->按钮_选择文件, &QPushButton::clicked, this, &ImportWindow::chooseFile);
    connect(m_ui->选择框_标题行, &QCheckBox::clicked, this, [this] {
        // mappingChosen must run first: showColumns rebuilds every chooser from m_mapping, so the
        // user's current choices are taken in before the choosers are cleared.
        mappingChosen();
        showColumns();
        showPreview();
    });
    for (QComboBox *chooser : columnChoosers())
        connect(chooser, &QComboBox::activated, this, &ImportWindow::mappingChosen);
    connect(m_ui->按钮_检查, &QPushButton::clicked, this, &ImportWindow::check);
    connect(m_ui->按钮_导入, &QPushButton::clicked, this, &ImportWindow::importRecords);
    // The flag is read by the pace of the pass that is running.
    connect(m_ui->按钮_停止, &QPushButton::clicked, this, [this] { m_stopAsked = true; });
    connect(m_ui->按钮_关闭, &QPushButton::clicked, this, &ImportWindow::close);
}

ImportWindow::~ImportWindow() = default;

void ImportWindow::chooseFile()
{
    if (LongPass::runsFor(this))
        return;
    Dialogs::FileRequest request;
    request.kind = Dialogs::FileRequest::Kind::Open;
    request.title = u"选择需要导入的CSV文件"_s;
    request.filter = u"CSV文件 (*.csv);;所有文件 (*)"_s;
    request.folder = m_context.programDirectory;
    request.defaultSuffix = u"csv"_s;
    const Dialogs::FileResult chosen = m_context.dialogs.file(this, request);
    if (!chosen.confirmed)
        return;

    // Loaded into a local object, so a failed load keeps the file that was shown before.
    CsvFile file;
    {
        const LongPass busy(nullptr, {});
        if (const Outcome loaded = file.load(chosen.path); !loaded) {
            showError(loaded.error());
            return;
        }
    }
    // One record more than the preview holds, to cover a title row.
    const std::vector<QStringList> first = file.firstRecords(previewRows + 1);
    if (first.empty()) {
        showError(u"文件中没有可以导入的内容！"_s);
        return;
    }
    m_file = std::move(file);
    m_titles = first.front();
    m_columns = 0;
    // The widest of these first records sets the number of columns. Wider records further down are
    // not counted.
    for (const QStringList &record : first)
        m_columns = std::max(m_columns, int(record.size()));
    m_titleMapping = ImportMapping::fromTitles(m_titles);
    // Remembered columns beyond this file's width become none.
    m_mapping = m_titleMapping.value_or(ImportMapping::remembered(m_context).within(m_columns));

    m_ui->编辑框_文件->setText(QDir::toNativeSeparators(chosen.path));
    m_ui->标签_格式->setText(
        u"编码：%1　分隔符：%2"_s.arg(m_file.encodingName(), m_file.separatorName()));
    m_ui->选择框_标题行->setChecked(m_mapping.titleRow);
    m_ui->选择框_标题行->setEnabled(true);
    for (QComboBox *chooser : columnChoosers())
        chooser->setEnabled(true);
    m_ui->按钮_检查->setEnabled(true);
    showColumns();
    showPreview();
    // A mapping that lacks a column waits for the user's choice without a message.
    if (const Outcome complete = chosenMapping().check(); complete)
        check();
    else
        dropPlan(complete.error());
}

void ImportWindow::showColumns()
{
    const bool titleRow = m_ui->选择框_标题行->isChecked();
    QStringList names;
    for (int column = 0; column < m_columns; ++column)
        names.append(columnName(column, m_titles, titleRow));
    const auto fill = [&](QComboBox *chooser, int column, bool optional) {
        // An optional chooser starts with (无), so each column sits one index further on. none
        // selects nothing (-1).
        chooser->clear();
        if (optional)
            chooser->addItem(noColumn);
        chooser->addItems(names);
        chooser->setCurrentIndex(column == ImportMapping::none ? -1 : column + int(optional));
    };
    fill(m_ui->组合框_日期, m_mapping.day, false);
    fill(m_ui->组合框_类别, m_mapping.category, false);
    // 按金额正负 goes after all columns: with 5 columns it has index 5.
    m_ui->组合框_类别->addItem(bySign);
    if (m_mapping.kindBySign)
        m_ui->组合框_类别->setCurrentIndex(m_ui->组合框_类别->count() - 1);
    fill(m_ui->组合框_项目, m_mapping.item, false);
    fill(m_ui->组合框_金额, m_mapping.amount, false);
    fill(m_ui->组合框_备注, m_mapping.remark, true);
}

void ImportWindow::showPreview()
{
    const bool titleRow = m_ui->选择框_标题行->isChecked();
    QList<ReportColumn> columns;
    for (int column = 0; column < m_columns; ++column)
        columns.append({columnName(column, m_titles, titleRow), 120});
    m_preview->clear();
    m_preview->setColumns(columns);
    const std::vector<QStringList> records = m_file.firstRecords(previewRows + 1);
    std::vector<ReportRow> rows;
    for (std::size_t record = titleRow ? 1 : 0; record < records.size(); ++record) {
        ReportRow &row = rows.emplace_back();
        for (const QString &field : records[record])
            row.cells.append(ReportCell(field));
    }
    m_preview->appendRows(rows);
    setUpReportView(m_ui->超级列表框_预览, *m_preview);
}

ImportMapping ImportWindow::chosenMapping() const
{
    ImportMapping mapping = m_mapping;
    // currentIndex is -1 when nothing is chosen, which equals none.
    mapping.day = m_ui->组合框_日期->currentIndex();
    // The sign choice is recognized by its text, because its index depends on the column count.
    mapping.kindBySign = m_ui->组合框_类别->currentText() == bySign;
    mapping.category = mapping.kindBySign ? ImportMapping::none : m_ui->组合框_类别->currentIndex();
    mapping.item = m_ui->组合框_项目->currentIndex();
    mapping.amount = m_ui->组合框_金额->currentIndex();
    // (无) at index 0 gives none. With nothing selected, -1 - 1 gives -2, which the clamp below
    // raises to none.
    mapping.remark = m_ui->组合框_备注->currentIndex() - 1;
    mapping.titleRow = m_ui->选择框_标题行->isChecked();
    for (int *column :
         {&mapping.day, &mapping.category, &mapping.item, &mapping.amount, &mapping.remark})
        *column = std::max(*column, ImportMapping::none);
    return mapping;
}

void ImportWindow::mappingChosen()
{
    // Drops the plan, so a plan read under earlier choices cannot be imported.
    m_mapping = chosenMapping();
    dropPlan(u"列的对应改变了，请按“检查”重新检查。"_s);
}

void ImportWindow::dropPlan(const QString &note)
{
    m_plan.reset();
    m_ui->列表框_问题->clear();
    // Import and the keep-duplicates box stay off until a check succeeds.
    m_ui->按钮_导入->setEnabled(false);
    m_ui->选择框_保留重复->setEnabled(false);
    m_ui->标签_结果->setText(note);
}

void ImportWindow::check()
{
    if (LongPass::runsFor(this))
        return;
    const ImportMapping mapping = chosenMapping();
    // An incomplete mapping is both shown in the label and reported in a message.
    if (const Outcome complete = mapping.check(); !complete) {
        dropPlan(complete.error());
        showError(complete.error());
        return;
    }
    dropPlan(u"正在检查..."_s);
    std::optional<ImportPlan> plan;
    bool compared = false;
    const bool open = runPass([&](const Pace &pace) {
        plan = ImportPlan::read(m_file, mapping, pace);
        if (plan) {
            m_ui->标签_结果->setText(u"正在与账本中的记录比较..."_s);
            // Duplicates are looked for only when the whole file was read.
            compared = LedgerImport::markDuplicates(m_context.database, *plan, pace);
        }
    });
    // runPass returned false, so nothing further is shown.
    if (!open)
        return;
    if (!plan || !compared) {
        dropPlan(u"检查已停止。"_s);
        // A completed read whose comparison ended without the stop button means the database
        // reported an error.
        if (plan && !m_stopAsked)
            showError(m_context.database.lastError());
        return;
    }
    // m_mapping takes the checked choices only once the plan is complete.
    m_mapping = mapping;
    m_plan = std::move(plan);
    showPlan();
}

void ImportWindow::showPlan()
{
    QListWidget *list = m_ui->列表框_问题;
    list->clear();
    const std::vector<ImportProblem> &problems = m_plan->problems();
    const std::vector<std::size_t> &duplicates = m_plan->duplicates();
    // Both in line order: merged, the list follows the file.
    auto problem = problems.begin();
    auto duplicate = duplicates.begin();
    QStringList lines;
    while ((problem != problems.end() || duplicate != duplicates.end()) &&
           lines.size() < listedLines) {
        // A tie goes to the duplicate, because the comparison is strict.
        const bool takeProblem =
            duplicate == duplicates.end() ||
            (problem != problems.end() && problem->line < m_plan->line(*duplicate));
        if (takeProblem) {
            lines.append(u"第 %1 行：%2"_s.arg(problem->line).arg(problem->reason));
            ++problem;
        } else {
            lines.append(u"第 %1 行：%2"_s.arg(m_plan->line(*duplicate))
                             .arg(duplicateText(m_plan->entries()[*duplicate])));
            ++duplicate;
        }
    }
    // Counts every problem and duplicate not listed, including problems ImportPlan counted but did
    // not keep. With 1500 problems and no duplicates, 1000 lines are listed and 500 are counted
    // here.
    const qsizetype unlisted = qsizetype(m_plan->problemCount() + duplicates.size()) - lines.size();
    if (unlisted > 0)
        lines.append(u"……另有 %1 行没有列出"_s.arg(unlisted));
    list->addItems(lines);

    const qsizetype readable = qsizetype(m_plan->entries().size());
    m_ui->标签_结果->setText(
        u"可以导入 %1 条记录；无法读取 %2 行；与已有记录相同 %3 行。"_s.arg(readable)
            .arg(m_plan->problemCount())
            .arg(duplicates.size()));
    m_ui->选择框_保留重复->setEnabled(!duplicates.empty());
    // Import is offered when any record was read, even when all are duplicates. importRecords then
    // refuses the empty set.
    m_ui->按钮_导入->setEnabled(readable > 0);
}

void ImportWindow::importRecords()
{
    if (!m_plan || LongPass::runsFor(this))
        return;
    // Duplicates are left out only when the box is off and there are some. Otherwise entries
    // refers straight to the plan's records.
    const bool skipping = !m_ui->选择框_保留重复->isChecked() && !m_plan->duplicates().empty();
    std::vector<LedgerEntry> kept;
    if (skipping)
        kept = m_plan->withoutDuplicates();
    const std::vector<LedgerEntry> &entries = skipping ? kept : m_plan->entries();
    if (entries.empty()) {
        showError(u"没有可以导入的记录！"_s);
        return;
    }
    QString question = u"将导入 %1 条记录。"_s.arg(entries.size());
    if (m_plan->problemCount() > 0)
        question += u"\r\n无法读取的 %1 行不导入。"_s.arg(m_plan->problemCount());
    if (skipping)
        question += u"\r\n与已有记录相同的 %1 行不导入。"_s.arg(m_plan->duplicates().size());
    question += u"\r\n是否导入？"_s;
    if (m_context.dialogs.message(this, question, Dialogs::Icon::Question,
                                  Dialogs::Buttons::OkCancel) != Dialogs::Answer::Ok)
        return;

    LedgerImport::Appended appended;
    m_ui->标签_结果->setText(u"正在导入..."_s);
    if (!runPass([&](const Pace &pace) {
            appended = LedgerImport::append(m_context.database, entries, pace);
        }))
        return;
    // Stopped and Failed redraw the plan's list and label, which the progress text replaced. The
    // plan stays for another try.
    switch (appended.status) {
    case LedgerImport::Appended::Status::Stopped:
        showPlan();
        m_ui->标签_结果->setText(u"导入已停止，账本没有改变。"_s);
        return;
    case LedgerImport::Appended::Status::Failed:
        showPlan();
        showError(appended.error);
        return;
    case LedgerImport::Appended::Status::Done:
        break;
    }
    // One step of 撤销 takes the whole import back.
    m_session.history().noteAppended(m_context.database, appended.count);
    // The records are in: the same plan must not be imported twice.
    const std::optional<ImportPlan> plan = std::exchange(m_plan, std::nullopt);
    // The numbers run from first to first + count - 1: first 101 and count 5 give 101 to 105.
    dropPlan(u"已导入 %1 条记录（记录号 %2 至 %3）。"_s.arg(appended.count)
                 .arg(appended.first)
                 .arg(appended.first + appended.count - 1));
    // A mapping equal to the one the file's titles gave leaves the saved choices as they are. Any
    // other mapping is saved for next time.
    if (!m_titleMapping || *m_titleMapping != m_mapping) {
        if (const Outcome remembered = m_mapping.remember(m_context); !remembered)
            showError(remembered.error());
    }
    // Only the items of the records actually imported are offered.
    offerNewItems(skipping ? kept : plan->entries());
    m_context.dialogs.message(this, u"导入成功！共导入 %1 条记录。"_s.arg(appended.count),
                              Dialogs::Icon::Information);
}

void ImportWindow::offerNewItems(const std::vector<LedgerEntry> &imported)
{
    ImportItems::NewItems found;
    if (const Outcome read = ImportItems::findNew(m_context.textFiles, m_session, imported, &found);
        !read) {
        showError(read.error());
        return;
    }
    if (found.count() == 0)
        return;
    // Expense items come before income items. With 12 items, ten are named and 等 follows.
    const QStringList all = found.expense + found.income;
    QString names = all.first(std::min(all.size(), qsizetype(namedItems))).join(u"、"_s);
    if (all.size() > namedItems)
        names += u"等"_s;
    const QString question =
        u"导入的记录中有 %1 个项目不在项目列表里：%2。\r\n是否把它们加入项目列表？"_s
            .arg(all.size())
            .arg(names);
    if (m_context.dialogs.message(this, question, Dialogs::Icon::Question,
                                  Dialogs::Buttons::OkCancel) != Dialogs::Answer::Ok)
        return;
    if (const Outcome added = ImportItems::add(m_context.textFiles, m_session, found); !added)
        showError(added.error());
}

bool ImportWindow::runPass(const std::function<void(const Pace &)> &work)
{
    LongPass pass(this, passStarters());
    // Reset for each pass, so a stop asked during an earlier pass does not end this one.
    m_stopAsked = false;
    m_ui->按钮_停止->setEnabled(true);
    LongPass::showProgress(m_ui->进度条1, 0, 1);
    const Pace pace = [&](qint64 done, qint64 total) {
        // Once windowGone reports true, every later pace call stops the work.
        if (pass.windowGone())
            return false;
        LongPass::showProgress(m_ui->进度条1, done, total);
        // The work goes on only while letEventsRun returns true and the stop button has not been
        // pressed.
        return pass.letEventsRun() && !m_stopAsked;
    };
    work(pace);
    // Returns false before touching any widget when windowGone reports true.
    if (pass.windowGone())
        return false;
    m_ui->按钮_停止->setEnabled(false);
    pass.release();
    return !pass.stopped();
}

QList<QWidget *> ImportWindow::passStarters() const
{
    QList<QWidget *> starters = {m_ui->按钮_选择文件, m_ui->选择框_标题行, m_ui->按钮_检查,
                                 m_ui->选择框_保留重复, m_ui->按钮_导入};
    for (QComboBox *chooser : columnChoosers())
        starters.append(chooser);
    return starters;
}

QList<QComboBox *> ImportWindow::columnChoosers() const
{
    return {m_ui->组合框_日期, m_ui->组合框_类别, m_ui->组合框_项目, m_ui->组合框_金额,
            m_ui->组合框_备注};
}

void ImportWindow::showError(const QString &text)
{
    m_context.dialogs.message(this, text, Dialogs::Icon::Error);
}
