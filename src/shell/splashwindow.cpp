#include "shell/splashwindow.h"

#include <QCloseEvent>
#include <QTimer>

#include "appearance/pictures.h"
#include "platform/version.h"
#include "ui_splashwindow.h"

SplashWindow::SplashWindow(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint),
      m_ui(std::make_unique<Ui::SplashWindow>()), m_timer(new QTimer(this))
{
    m_ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(431, 299);
    // Qt does not count splash screens as windows that keep the program running; between the
    // login window closing and the main window opening, the splash is the only window.
    setAttribute(Qt::WA_QuitOnClose, true);
    // The labels float over the picture.
    setStyleSheet(QStringLiteral("QLabel { color: white; background: transparent; }"));
    m_ui->图片框1->setPixmap(Pictures::splash(size()));
    m_ui->透明标签_版本->setText(QStringLiteral("V ") + programVersion);
    m_ui->透明标签_作者->setText(QStringLiteral("Ordanu 开发组"));

    m_timer->setObjectName(QStringLiteral("时钟1"));
    m_timer->setSingleShot(true);
    m_timer->setInterval(showMilliseconds);
    connect(m_timer, &QTimer::timeout, this, &QWidget::close);
    m_timer->start();
}

SplashWindow::~SplashWindow() = default;

void SplashWindow::closeEvent(QCloseEvent *event)
{
    m_timer->stop();
    // The main window appears before this one goes, so the program never runs out of windows.
    if (!m_finished) {
        m_finished = true;
        emit finished();
    }
    event->accept();
}
