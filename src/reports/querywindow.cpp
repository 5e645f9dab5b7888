#include "reports/querywindow.h"

#include "platform/appcontext.h"
#include "platform/clock.h"
#include "platform/reportlistmodel.h"
#include "platform/uisetup.h"
#include "ui_querywindow.h"

QueryWindow::QueryWindow(AppContext &context, QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::QueryWindow>()), m_context(context),
      m_results(new ReportListModel(this))
{
    m_ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(592 - frameWidth, 381 - frameHeight);

    // The hidden last column keeps each row's record number for the modify window.
    m_results->setColumns({
        {QStringLiteral("日期"), 130},
        {QStringLiteral("类别"), 80, Qt::AlignRight | Qt::AlignVCenter},
        {QStringLiteral("项目"), 80},
        {QStringLiteral("金额"), 120, Qt::AlignCenter},
        {QStringLiteral("备注"), 110},
        {QStringLiteral("记录号"), 0},
    });
    m_ui->超级列表框1->setModel(m_results);
    setUpReportView(m_ui->超级列表框1, *m_results);

    const QDate today = m_context.clock.now().date();
    m_ui->日期框_查询_开始->setDate(today);
    m_ui->日期框_查询_结束->setDate(today);

    connect(m_ui->选择框1, &QCheckBox::clicked, this, &QueryWindow::enableDateRange);
    connect(m_ui->单选框3, &QRadioButton::clicked, this, &QueryWindow::switchToFieldKind);
    connect(m_ui->单选框4, &QRadioButton::clicked, this, &QueryWindow::switchToAllKind);

    switchToAllKind();
}

QueryWindow::~QueryWindow() = default;

void QueryWindow::enableDateRange(bool enabled)
{
    m_ui->日期框_查询_开始->setEnabled(enabled);
    m_ui->日期框_查询_结束->setEnabled(enabled);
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
    m_ui->组合框_项目->clear();
    m_ui->组合框_项目->setEnabled(false);
    m_ui->按钮_编辑项目->setEnabled(false);
    m_ui->组合框_字段->setEnabled(false);
    m_ui->编辑框_查询内容->setEnabled(false);
}
