/*
 * Sets up the window for entering one ledger record: the date starts at the clock's current date,
 * and the amount box and item chooser are prepared by RecordInputs, with the chooser filled from
 * the session's item file for the kind. addRecord checks the inputs, builds a LedgerEntry carrying
 * the kind's category, and writes it through the session history. It then either closes the window
 * or clears the inputs for the next record. The item buttons hand the same chooser to RecordInputs
 * to save a typed item or to edit the list.
 */
#include "ledger/addrecordwindow.h"

#include "ledger/itemchoosers.h"
#include "ledger/ledgerhistory.h"
#include "ledger/recordinputs.h"
#include "ledger/usersession.h"
#include "platform/appcontext.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/widgets/uisetup.h"
#include "ui_addrecordwindow.h"

AddRecordWindow::AddRecordWindow(AppContext &context, const UserSession &session, RecordKind kind,
                                 QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::AddRecordWindow>()), m_context(context),
      m_session(session), m_kind(kind)
{
    m_ui->setupUi(this);
    // Closing deletes the window, so each close() in addRecord is followed at once by a return.
    setAttribute(Qt::WA_DeleteOnClose);
    // The fixed size is the listed size minus frameWidth and frameHeight.
    setFixedSize(348 - frameWidth, 236 - frameHeight);

    m_ui->日期框->setDate(m_context.clock.now().date());
    RecordInputs::setUpAmountBox(m_ui->编辑框_金额);
    RecordInputs::setUpItemChooser(m_ui->组合框_项目);

    connect(m_ui->按钮1, &QPushButton::clicked, this, &AddRecordWindow::addRecord);
    connect(m_ui->按钮2, &QPushButton::clicked, this, &AddRecordWindow::close);
    connect(m_ui->按钮_编辑项目, &QPushButton::clicked, this, &AddRecordWindow::editItems);
    connect(m_ui->按钮_保存项目, &QPushButton::clicked, this, &AddRecordWindow::saveTypedItem);

    setWindowTitle(m_kind == RecordKind::Expense ? QStringLiteral("添加 支出记录")
                                                 : QStringLiteral("添加 收入记录"));
    // Loaded after setUpItemChooser; on a read failure the chooser stays empty and the error is
    // shown.
    loadItemsIntoChooser(m_context, m_ui->组合框_项目, m_session.itemsPath(m_kind), this);
}

AddRecordWindow::~AddRecordWindow() = default;

void AddRecordWindow::addRecord()
{
    QComboBox *chooser = m_ui->组合框_项目;
    QLineEdit *amount = m_ui->编辑框_金额;
    QPlainTextEdit *remark = m_ui->编辑框_备注;
    const RecordInputs::Entry inputs{chooser, amount, remark, QStringLiteral("请选择项目！！"),
                                     QStringLiteral("请输入金额！！")};
    // The two texts in inputs are the prompts for a missing item and a missing amount. When
    // checkEntry fails, nothing is written and the inputs stay as typed.
    if (!RecordInputs::checkEntry(m_context, this, inputs))
        return;

    const LedgerEntry entry =
        RecordInputs::enteredEntry(inputs, m_ui->日期框, categoryText(m_kind));
    // On a failed write the window keeps every input, so the user can try again.
    if (const Outcome added = m_session.history().add(m_context.database, entry); !added) {
        showError(added.error());
        return;
    }
    m_context.dialogs.message(this, QStringLiteral("添加记录成功！"), Dialogs::Icon::None);

    // When the box is unticked the window closes, and with it is deleted, so nothing of it may be
    // touched after close().
    if (!m_ui->选择框1->isChecked()) {
        close();
        return;
    }
    // The date is left as it is, so a run of records for one day needs no new pick. Index -1 alone
    // would leave the typed text of an editable chooser, so that text is cleared as well.
    chooser->setCurrentIndex(-1);
    chooser->clearEditText();
    amount->clear();
    remark->clear();
    chooser->setFocus();
}

void AddRecordWindow::saveTypedItem()
{
    RecordInputs::saveTypedItem(m_context, m_session, m_kind, m_ui->组合框_项目, this);
}

void AddRecordWindow::editItems()
{
    RecordInputs::editItems(m_context, m_session, m_kind, m_ui->组合框_项目, this);
}

void AddRecordWindow::showError(const QString &text)
{
    m_context.dialogs.message(this, text, Dialogs::Icon::Error);
}
