#include "reports/statisticswindow.h"

#include "platform/appcontext.h"
#include "platform/clock.h"
#include "platform/reportlistmodel.h"
#include "platform/uisetup.h"
#include "ui_statisticswindow.h"

StatisticsWindow::StatisticsWindow(AppContext &context, QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::StatisticsWindow>()), m_context(context),
      m_periods(new ReportListModel(this))
{
    m_ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(578 - frameWidth, 333 - frameHeight);

    m_periods->setColumns({
        {QStringLiteral("日期"), 120},
        {QStringLiteral("支出"), 120, Qt::AlignCenter},
        {QStringLiteral("收入"), 120, Qt::AlignCenter},
        {QStringLiteral("结余"), 120, Qt::AlignCenter},
    });
    m_ui->超级列表框_统计->setModel(m_periods);
    setUpReportView(m_ui->超级列表框_统计, *m_periods);

    // The count starts as typed text, with no entry of its list picked.
    m_ui->编辑框_数量->setCurrentIndex(-1);
    m_ui->编辑框_数量->setEditText(QStringLiteral("6"));

    const QDate today = m_context.clock.now().date();
    m_ui->日期框_查询_结束->setDate(today);
    m_ui->日期框_查询_开始->setDate(today);
}

StatisticsWindow::~StatisticsWindow() = default;
