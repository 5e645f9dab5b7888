/*
 * Loads one ledger record by number into the date box, item chooser, amount box and remark box,
 * and writes an edit or a deletion back through the session's LedgerHistory so it can be undone.
 * The record's category picks the title and the item list for the chooser. A category that is
 * neither expense nor income leaves the item buttons doing nothing.
 */
#include "ledger/modifyrecordwindow.h"

#include "ledger/daytext.h"
#include "ledger/itemchoosers.h"
#include "ledger/ledgerhistory.h"
#include "ledger/recordinputs.h"
#include "ledger/usersession.h"
#include "platform/appcontext.h"
#include "platform/clock.h"
#include "platform/conversions.h"
#include "platform/dialogs.h"
#include "platform/widgets/uisetup.h"
#include "ui_modifyrecordwindow.h"

namespace {

// A deleted record comes back through 撤销 until the user leaves.
const QString deleteQuestion =
    QStringLiteral("删除后，在注销或退出之前可以用“撤销”恢复。\r\n是否删除该记录？？");

// Any text other than the two ledger categories gives no kind.
std::optional<RecordKind> kindOf(const QString &category)
{
    if (category == LedgerStore::expense)
        return RecordKind::Expense;
    if (category == LedgerStore::income)
        return RecordKind::Income;
    return std::nullopt;
}

} // namespace

ModifyRecordWindow::ModifyRecordWindow(AppContext &context, const UserSession &session,
                                       const QString &category, int recordNumber, QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::ModifyRecordWindow>()), m_context(context),
      m_session(session), m_category(category), m_recordNumber(recordNumber),
      m_kind(kindOf(category))
{
    m_ui->setupUi(this);
    // With WA_DeleteOnClose, each close() below also destroys the window.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(348 - frameWidth, 236 - frameHeight);

    RecordInputs::setUpAmountBox(m_ui->编辑框_金额);
    RecordInputs::setUpItemChooser(m_ui->组合框_项目);
    // Today's date shows only if loading fails; a successful load replaces it with the record's
    // day.
    m_ui->日期框->setDate(m_context.clock.now().date());

    connect(m_ui->按钮_修改, &QPushButton::clicked, this, &ModifyRecordWindow::changeRecord);
    connect(m_ui->按钮_删除, &QPushButton::clicked, this, &ModifyRecordWindow::deleteRecord);
    connect(m_ui->按钮_取消, &QPushButton::clicked, this, &ModifyRecordWindow::close);
    connect(m_ui->按钮_编辑项目, &QPushButton::clicked, this, &ModifyRecordWindow::editItems);
    connect(m_ui->按钮_保存项目, &QPushButton::clicked, this, &ModifyRecordWindow::saveTypedItem);

    if (m_kind) {
        setWindowTitle(*m_kind == RecordKind::Expense ? QStringLiteral("修改 支出记录")
                                                      : QStringLiteral("修改 收入记录"));
        // Filled before loadRecord, which then sets the edit text to the record's item whether or
        // not the list holds it.
        loadItemsIntoChooser(m_context, m_ui->组合框_项目, m_session.itemsPath(*m_kind), this);
    }
    const bool loaded = loadRecord();
    m_ui->按钮_修改->setEnabled(loaded);
    m_ui->按钮_删除->setEnabled(loaded);
}

ModifyRecordWindow::~ModifyRecordWindow() = default;

bool ModifyRecordWindow::loadRecord()
{
    LedgerStore ledger(m_context.database);
    // goTo also leaves this record current for readCurrent below; on failure the engine's text is
    // shown.
    if (const Outcome found = ledger.goTo(m_recordNumber); !found) {
        showError(found.error());
        return false;
    }
    const LedgerEntry entry = ledger.readCurrent();
    m_ui->日期框->setDate(DayText::toDate(entry.day).date());
    m_ui->组合框_项目->setEditText(entry.item);
    m_ui->编辑框_金额->setText(Conversions::numberToText(entry.amount, 2));
    m_ui->编辑框_备注->setPlainText(entry.remark);
    return true;
}

void ModifyRecordWindow::changeRecord()
{
    const RecordInputs::Entry inputs{m_ui->组合框_项目, m_ui->编辑框_金额, m_ui->编辑框_备注,
                                     QStringLiteral("请选择修改的项目！"),
                                     QStringLiteral("请输入正确的金额！")};
    // checkEntry may write 无 into an empty remark, and that happens before the confirmation, even
    // if the user then cancels.
    if (!RecordInputs::checkEntry(m_context, this, inputs))
        return;
    if (m_context.dialogs.message(this, QStringLiteral("是否修改当前记录？？"),
                                  Dialogs::Icon::Question,
                                  Dialogs::Buttons::OkCancel) != Dialogs::Answer::Ok)
        return;

    // The category is the one the window was opened with, so a change never moves a record between
    // expense and income.
    const LedgerEntry entry = RecordInputs::enteredEntry(inputs, m_ui->日期框, m_category);
    if (const Outcome rewritten =
            m_session.history().rewrite(m_context.database, m_recordNumber, entry);
        !rewritten) {
        showError(rewritten.error());
        return;
    }
    // The rewrite leaves the record current, so the signal carries what the ledger holds rather
    // than the typed values.
    emit recordChanged(LedgerStore(m_context.database).readCurrent());
    close();
}

void ModifyRecordWindow::deleteRecord()
{
    if (m_context.dialogs.message(this, deleteQuestion, Dialogs::Icon::Question,
                                  Dialogs::Buttons::OkCancel) != Dialogs::Answer::Ok)
        return;
    // Removed through the history so it can be undone; later records are renumbered, and the
    // opener learns this from recordDeleted.
    if (const Outcome removed = m_session.history().remove(m_context.database, m_recordNumber);
        !removed) {
        showError(removed.error());
        return;
    }
    emit recordDeleted();
    close();
}

void ModifyRecordWindow::saveTypedItem()
{
    // Without a kind there is no item list to write, so the button does nothing.
    if (m_kind)
        RecordInputs::saveTypedItem(m_context, m_session, *m_kind, m_ui->组合框_项目, this);
}

void ModifyRecordWindow::editItems()
{
    if (m_kind)
        RecordInputs::editItems(m_context, m_session, *m_kind, m_ui->组合框_项目, this);
}

void ModifyRecordWindow::showError(const QString &text)
{
    m_context.dialogs.message(this, text, Dialogs::Icon::Error);
}
