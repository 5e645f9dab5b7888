#pragma once

#include <QDialog>

#include <memory>

struct AppContext;
class UserSession;

namespace Ui {
class SettingsWindow;
}

// Background, skin and hue with a live preview, how many automatic backups are kept, and the
// logged-in user's password.
// Opened modally from the main window, its parent: the skin preview attaches the main window,
// and the background preview goes to it through backgroundPreviewed(). The user store is open
// while the window is.
class SettingsWindow final : public QDialog
{
    Q_OBJECT
public:
    SettingsWindow(AppContext &context, const UserSession &session, QWidget *parent = nullptr);
    ~SettingsWindow() override;

signals:
    // The main window's background is to show this picture (a null one: an empty box).
    void backgroundPreviewed(const QPixmap &picture);

private:
    void load();
    void rememberStoredSkin();
    void switchBackground(int index);
    void chooseBackground();
    void switchSkin(int index);
    void setDefaults();
    void confirm();
    void cancel();
    bool changePassword();
    void enablePasswordBoxes(bool enabled);

    std::unique_ptr<Ui::SettingsWindow> m_ui;
    AppContext &m_context;
    const UserSession &m_session;
    // The look as 配置.ini holds it, which 取消 goes back to.
    int m_rememberedSkin = 1;
    int m_rememberedHue = 180;
};
