#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class AboutWindow;
}

// Program name, version, description and the project's links. It has no buttons and is
// closed through its title bar.
class AboutWindow final : public QDialog
{
    Q_OBJECT
public:
    explicit AboutWindow(QWidget *parent = nullptr);
    ~AboutWindow() override;

    // The description as the program holds it: paragraphs separated by CR LF.
    static QString description();

private:
    std::unique_ptr<Ui::AboutWindow> m_ui;
};
