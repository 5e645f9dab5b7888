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
    explicit MainWindow(AppContext &context, QWidget *parent = nullptr);
    ~MainWindow() override;

    // False when the ledger could not be opened: the error was shown and the program is to
    // end without showing this window.
    bool ledgerOpened() const { return m_ledgerOpened; }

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
    // The commands, each behind one action shown in the menu and on the toolbar.
    void addExpense();
    void addIncome();
    void editExpenseItems();
    void editIncomeItems();
    void openQuery();
    void openStatistics();
    void openSettings();
    void openAbout();
    void addRecord(const QString &category);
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
