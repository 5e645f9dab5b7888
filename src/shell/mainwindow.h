#pragma once

#include <QMainWindow>

#include <array>
#include <memory>

struct AppContext;
class UserSession;
enum class RecordKind;
class QDialog;
class QLabel;
class QTimer;

namespace Ui {
class MainWindow;
}

// The logged-in user's window, over the session's open ledger: offers the program's commands
// on a toolbar and in a menu. Every other window opens from here and gets the session.
class MainWindow final : public QMainWindow
{
    Q_OBJECT
public:
    // The session's ledger is open.
    MainWindow(AppContext &context, const UserSession &session, QWidget *parent = nullptr);
    ~MainWindow() override;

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
    void showBackground();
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
    void backUp();
    void restoreBackup();
    void importRecords();
    // 撤销 and 重做: the last change to the ledger since login, taken back or made again.
    void undo();
    void redo();
    void stepThroughHistory(bool backwards);
    void showUndoState();
    void addRecord(RecordKind kind);
    bool confirmExit();
    void logOut();
    void exitProgram();
    // The user confirmed leaving, by logout or exit: the automatic backup, when one is due.
    void leave();
    void openModally(QDialog *window);

    std::unique_ptr<Ui::MainWindow> m_ui;
    AppContext &m_context;
    const UserSession &m_session;
    std::array<QLabel *, 3> m_statusParts{};
    QTimer *m_clock;
    // Set once the window is leaving by logout or confirmed exit: no exit question then.
    bool m_leaving = false;
};
