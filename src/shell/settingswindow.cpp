#include "shell/settingswindow.h"

#include "appearance/pictures.h"
#include "appearance/skin.h"
#include "export/automaticbackup.h"
#include "ledger/usersession.h"
#include "platform/appcontext.h"
#include "platform/config.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/widgets/uisetup.h"
#include "users/passwordinputs.h"
#include "users/useraccounts.h"
#include "users/userstore.h"
#include "ui_settingswindow.h"

SettingsWindow::SettingsWindow(AppContext &context, const UserSession &session, QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::SettingsWindow>()), m_context(context),
      m_session(session)
{
    m_ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(316 - frameWidth, 274 - frameHeight);

    load();

    // Connected once the stored values are shown, so that showing them previews nothing.
    connect(m_ui->组合框_背景, &QComboBox::currentIndexChanged, this,
            &SettingsWindow::switchBackground);
    connect(m_ui->按钮_选择, &QPushButton::clicked, this, &SettingsWindow::chooseBackground);
    connect(m_ui->组合框_皮肤, &QComboBox::currentIndexChanged, this, &SettingsWindow::switchSkin);
    connect(m_ui->滑块条1, &QSlider::valueChanged, this,
            [this](int hue) { Skin::adjustHue(m_context, hue); });
    connect(m_ui->按钮_默认, &QPushButton::clicked, this, &SettingsWindow::setDefaults);
    // The boxes follow the tick, so they are usable exactly while a change is asked for.
    connect(m_ui->选择框_用户, &QCheckBox::toggled, this, &SettingsWindow::enablePasswordBoxes);
    connect(m_ui->按钮1, &QPushButton::clicked, this, &SettingsWindow::confirm);
    connect(m_ui->按钮2, &QPushButton::clicked, this, &SettingsWindow::cancel);
}

SettingsWindow::~SettingsWindow()
{
    // The store is needed again only at the next login.
    UserStore(m_context).close();
}

void SettingsWindow::load()
{
    rememberStoredSkin();
    // A stored value that names no entry leaves the list without a selection.
    m_ui->组合框_背景->setCurrentIndex(Config::read(m_context, Config::backgroundKey, 0));
    m_ui->按钮_选择->setEnabled(m_ui->组合框_背景->currentIndex() != 0);

    m_ui->组合框_皮肤->clear();
    m_ui->组合框_皮肤->addItem(QStringLiteral("内置皮肤"));
    m_ui->组合框_皮肤->setCurrentIndex(m_rememberedSkin);
    m_ui->滑块条1->setValue(m_rememberedHue);
    m_ui->滑块条1->setEnabled(m_ui->组合框_皮肤->currentIndex() != 0);
    m_ui->数值框_自动备份->setMaximum(AutomaticBackup::mostKept);
    m_ui->数值框_自动备份->setValue(AutomaticBackup::keptCount(m_context));

    if (const Outcome opened = UserStore(m_context).open(); !opened) {
        m_context.dialogs.message(this, opened.error(), Dialogs::Icon::Error);
        return;
    }
    m_ui->选择框_用户->setText(m_ui->选择框_用户->text() + m_session.userName());
}

void SettingsWindow::rememberStoredSkin()
{
    // Inside this window a missing 皮肤 reads as the plain look.
    m_rememberedSkin = Config::read(m_context, Config::skinKey, 1);
    m_rememberedHue = Config::read(m_context, Config::hueKey, 180);
}

void SettingsWindow::switchBackground(int index)
{
    m_ui->按钮_选择->setEnabled(index != 0);
    emit backgroundPreviewed(Pictures::backgroundFor(m_context, index));
}

void SettingsWindow::chooseBackground()
{
    Dialogs::FileRequest request;
    request.kind = Dialogs::FileRequest::Kind::Open;
    request.title = QStringLiteral("选择作为背景的图片");
    request.filter = QStringLiteral("图片文件 (*.bmp *.jpg *.jpeg *.gif);;所有文件 (*.*)");
    request.defaultSuffix = QStringLiteral("jpg");
    const Dialogs::FileResult chosen = m_context.dialogs.file(this, request);
    if (!chosen.confirmed)
        return;
    // A copy that fails leaves the previous picture whole and showing.
    if (const Outcome kept = Pictures::keepCustomBackground(m_context, chosen.path); !kept)
        m_context.dialogs.message(this, kept.error(), Dialogs::Icon::Error);
    else
        emit backgroundPreviewed(Pictures::customBackground(m_context));
}

void SettingsWindow::switchSkin(int index)
{
    m_ui->滑块条1->setEnabled(index != 0);
    Skin::apply(m_context, index, m_ui->滑块条1->value(), true, parentWidget());
}

void SettingsWindow::setDefaults()
{
    // The list has no second entry: afterwards nothing is selected.
    m_ui->组合框_皮肤->setCurrentIndex(1);
    m_ui->滑块条1->setEnabled(true);
    m_ui->滑块条1->setValue(180);
    Skin::apply(m_context, 1, 0, false, parentWidget());
}

void SettingsWindow::confirm()
{
    const int skin = m_ui->组合框_皮肤->currentIndex();
    Outcome written = Config::write(m_context, Config::skinKey, skin);
    if (written)
        written =
            Config::write(m_context, Config::backgroundKey, m_ui->组合框_背景->currentIndex());
    // The built-in skin keeps the hue stored before.
    if (written && skin != 0)
        written = Config::write(m_context, Config::hueKey, m_ui->滑块条1->value());
    // 配置.ini gets the key once the user chooses a count other than the one in effect.
    if (const int kept = m_ui->数值框_自动备份->value();
        written && kept != AutomaticBackup::keptCount(m_context))
        written = AutomaticBackup::setKeptCount(m_context, kept);
    if (!written) {
        m_context.dialogs.message(this, written.error(), Dialogs::Icon::Error);
        return;
    }
    // What is stored now is what 取消 goes back to, should the window stay open.
    rememberStoredSkin();
    Skin::apply(m_context, skin, m_ui->滑块条1->value(), true, parentWidget());
    if (m_ui->选择框_用户->isChecked() && !changePassword())
        return;
    close();
}

void SettingsWindow::cancel()
{
    if (m_ui->滑块条1->value() != m_rememberedHue ||
        m_ui->组合框_皮肤->currentIndex() != m_rememberedSkin)
        Skin::apply(m_context, m_rememberedSkin, m_rememberedHue, true, parentWidget());
    const int stored = Config::read(m_context, Config::backgroundKey, 0);
    if (m_ui->组合框_背景->currentIndex() != stored)
        emit backgroundPreviewed(Pictures::backgroundFor(m_context, stored));
    close();
}

bool SettingsWindow::changePassword()
{
    const Outcome changed = UserAccounts(m_context).changePassword(
        m_session.userName(), m_ui->编辑框_修_旧密码->text(), m_ui->编辑框_修_新密码1->text(),
        m_ui->编辑框_修_新密码2->text());
    const PasswordInputs::Form form{m_ui->编辑框_修_旧密码, m_ui->编辑框_修_新密码1,
                                    m_ui->编辑框_修_新密码2, QStringLiteral("找不到该用户！！"),
                                    QStringLiteral("原始密码验证失败！！")};
    if (!PasswordInputs::accept(m_context, this, form, changed))
        return false;
    m_context.dialogs.message(this, QStringLiteral("密码修改成功！"), Dialogs::Icon::Information);
    return true;
}

void SettingsWindow::enablePasswordBoxes(bool enabled)
{
    m_ui->编辑框_修_旧密码->setEnabled(enabled);
    m_ui->编辑框_修_新密码1->setEnabled(enabled);
    m_ui->编辑框_修_新密码2->setEnabled(enabled);
}
