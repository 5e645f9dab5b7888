#pragma once

#include <QMainWindow>

#include <array>
#include <memory>

struct AppContext;
class QDialog;
class QLabel;
class QTimer;

namespace Ui {
class MainWindow;
}

// The logged-in user's window: prepares the user's files, opens the ledger under "money" and
// offers the program's commands on a toolbar and in a menu. Every other window opens from here.
class MainWindow final : public QMainWindow
{
    Q_OBJECT
public:
    // Toolbar entries by index, separators counted; the menu items have the same indexes.
    enum Command
    {
        AddExpense = 0,
        AddIncome = 1,
        EditExpenseItems = 3,
        EditIncomeItems = 4,
        Query = 6,
        Statistics = 7,
        Restore = 9,
        Backup = 10,
        Settings = 12,
        LogOut = 14,
        About = 16,
        Exit = 17,
    };

    explicit MainWindow(AppContext &context, QWidget *parent = nullptr);
    ~MainWindow() override;

    // False when the ledger could not be opened: the error was shown and the program is to
    // end without showing this window.
    bool ledgerOpened() const { return m_ledgerOpened; }

    // What a click on the toolbar entry with this index does; other indexes do nothing.
    void runCommand(int index);

signals:
    // The user confirmed the logout; the databases are closed and this window closes next.
    void logoutRequested();
    // The user confirmed the exit command: the program is to end at once.
    void exitRequested();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setUpCommands();
    void setUpStatusBar();
    void preparePerUserFiles();
    void showBackground();
    void openLedger();
    void fitBackground();
    void showClock();
    bool confirmExit();
    void logOut();
    void exitProgram();
    void openModally(QDialog *window);

    std::unique_ptr<Ui::MainWindow> m_ui;
    AppContext &m_context;
    std::array<QLabel *, 3> m_statusParts{};
    QTimer *m_clock;
    bool m_ledgerOpened = false;
    // Set once the window is leaving by logout or confirmed exit: no exit question then.
    bool m_leaving = false;
};
