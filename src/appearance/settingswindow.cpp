/*
 * Sets up the dialog from its form, adds the session's user name to the text of 选择框_用户, and keeps
 * the three password boxes' enabled state in step with that box's tick.
 */
#include "appearance/settingswindow.h"

#include "ledger/usersession.h"
#include "platform/appcontext.h"
#include "platform/uisetup.h"
#include "ui_settingswindow.h"

SettingsWindow::SettingsWindow(AppContext &context, const UserSession &session, QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::SettingsWindow>()), m_context(context),
      m_session(session)
{
    m_ui->setupUi(this);
    // The dialog deletes itself once closed, so a caller must not use its pointer afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(316 - frameWidth, 274 - frameHeight);

    m_ui->选择框_用户->setText(m_ui->选择框_用户->text() + m_session.userName());

    // The boxes follow the tick, so they are usable exactly while a change is asked for.
    connect(m_ui->选择框_用户, &QCheckBox::toggled, this, &SettingsWindow::enablePasswordBoxes);
    // 按钮2 just closes, which with WA_DeleteOnClose also destroys the dialog.
    connect(m_ui->按钮2, &QPushButton::clicked, this, &SettingsWindow::close);
}

SettingsWindow::~SettingsWindow() = default;

void SettingsWindow::enablePasswordBoxes(bool enabled)
{
    m_ui->编辑框_修_旧密码->setEnabled(enabled);
    m_ui->编辑框_修_新密码1->setEnabled(enabled);
    m_ui->编辑框_修_新密码2->setEnabled(enabled);
}
