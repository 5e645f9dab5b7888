#pragma once

#include <QWidget>

#include <memory>

class QTimer;

namespace Ui {
class SplashWindow;
}

// The loading screen between login and main window. It closes itself after one timer period;
// closing it, by the timer or otherwise, hands over to the main window.
class SplashWindow final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int showMilliseconds = 3000;

    explicit SplashWindow(QWidget *parent = nullptr);
    ~SplashWindow() override;

signals:
    // The splash is closing: time to show the main window. Emitted once.
    void finished();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    std::unique_ptr<Ui::SplashWindow> m_ui;
    QTimer *m_timer;
    bool m_finished = false;
};
