#include "ledger/modifyrecordwindow.h"

#include "ledger/recordinputs.h"
#include "platform/appcontext.h"
#include "platform/clock.h"
#include "platform/uisetup.h"
#include "ui_modifyrecordwindow.h"

ModifyRecordWindow::ModifyRecordWindow(AppContext &context, QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::ModifyRecordWindow>()), m_context(context)
{
    m_ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(348 - frameWidth, 236 - frameHeight);

    RecordInputs::setUpAmountBox(m_ui->编辑框_金额);
    RecordInputs::setUpItemChooser(m_ui->组合框_项目);
    m_ui->日期框->setDate(m_context.clock.now().date());

    connect(m_ui->按钮_取消, &QPushButton::clicked, this, &ModifyRecordWindow::close);
}

ModifyRecordWindow::~ModifyRecordWindow() = default;
