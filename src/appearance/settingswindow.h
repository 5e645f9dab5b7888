#pragma once

#include <QDialog>

#include <memory>

struct AppContext;
class UserSession;

namespace Ui {
class SettingsWindow;
}

// Background, skin and hue with a live preview, and the logged-in user's password.
// Opened modally from the main window.
class SettingsWindow final : public QDialog
{
    Q_OBJECT
public:
    SettingsWindow(AppContext &context, const UserSession &session, QWidget *parent = nullptr);
    ~SettingsWindow() override;

private:
    void enablePasswordBoxes(bool enabled);

    std::unique_ptr<Ui::SettingsWindow> m_ui;
    AppContext &m_context;
    const UserSession &m_session;
};
