#pragma once

// Every window of the program, built the way the program builds it over a fresh program
// directory: the one place the shell tests know the windows' constructors.
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

#include "import/importwindow.h"
#include "ledger/addrecordwindow.h"
#include "ledger/itemeditorwindow.h"
#include "ledger/ledgerstore.h"
#include "ledger/modifyrecordwindow.h"
#include "ledger/usersession.h"
#include "reports/querywindow.h"
#include "reports/statisticswindow.h"
#include "shell/aboutwindow.h"
#include "shell/mainwindow.h"
#include "shell/settingswindow.h"
#include "shell/splashwindow.h"
#include "shell/startup.h"
#include "users/loginwindow.h"
#include "users/usermanagementwindow.h"
#include "users/userstore.h"

#include "testhome.h"

using namespace Qt::StringLiterals;

// A fresh program directory with one user, prepared as the program has it when a window
// opens. Owns the windows made over it.
class Program
{
public:
    Program() { Startup(home.context).prepareFiles(); }
    ~Program()
    {
        // Windows opened over another go first.
        while (!m_windows.empty())
            m_windows.pop_back();
    }

    // The user store holds the user, as the login window finds it.
    void addUser()
    {
        UserStore store(home.context);
        QVERIFY(store.open() && store.add(user, u"1234"_s));
    }

    // The user's main window as a login leaves it; the ledger's windows open over it.
    MainWindow *mainWindow()
    {
        if (!m_main) {
            addUser();
            home.database.closeAll();
            session = UserSession(home.context.databaseDir(), user);
            if (!session.writeMissingItemLists() || !session.openLedger(home.database))
                qFatal("the user's files cannot be opened");
            m_main = own(new MainWindow(home.context, session));
        }
        return m_main;
    }

    template <class Window> Window *own(Window *window)
    {
        m_windows.emplace_back(window);
        return window;
    }

    const QString user = u"小明"_s;
    TestHome home;
    UserSession session;

private:
    std::vector<std::unique_ptr<QWidget>> m_windows;
    MainWindow *m_main = nullptr;
};

struct Window
{
    QString form;    // file name in src/forms
    QString variant; // what sets this build apart where a form makes more than one
    std::function<QWidget *(Program &)> make;
};

// Every window of the program, built the way the program builds it. The one place that knows
// the windows' constructors.
inline const QList<Window> &windows()
{
    static const QList<Window> all = {
        {u"loginwindow.ui"_s,
         {},
         [](Program &p) -> QWidget * {
             p.addUser();
             return p.own(new LoginWindow(p.home.context));
         }},
        {u"usermanagementwindow.ui"_s,
         {},
         [](Program &p) -> QWidget * {
             p.addUser();
             auto *login = p.own(new LoginWindow(p.home.context));
             return p.own(new UserManagementWindow(p.home.context, login));
         }},
        {u"splashwindow.ui"_s, {}, [](Program &p) -> QWidget * { return p.own(new SplashWindow); }},
        {u"mainwindow.ui"_s, {}, [](Program &p) -> QWidget * { return p.mainWindow(); }},
        {u"addrecordwindow.ui"_s,
         {},
         [](Program &p) -> QWidget * {
             MainWindow *main = p.mainWindow();
             return p.own(
                 new AddRecordWindow(p.home.context, p.session, RecordKind::Expense, main));
         }},
        {u"itemeditorwindow.ui"_s, u"expense"_s,
         [](Program &p) -> QWidget * {
             MainWindow *main = p.mainWindow();
             return p.own(
                 new ItemEditorWindow(p.home.context, p.session, RecordKind::Expense, main));
         }},
        {u"itemeditorwindow.ui"_s, u"income"_s,
         [](Program &p) -> QWidget * {
             MainWindow *main = p.mainWindow();
             return p.own(
                 new ItemEditorWindow(p.home.context, p.session, RecordKind::Income, main));
         }},
        {u"modifyrecordwindow.ui"_s,
         {},
         [](Program &p) -> QWidget * {
             MainWindow *main = p.mainWindow();
             LedgerStore ledger(p.home.database);
             if (!ledger.append(
                     {u"2024-05-06 星期一"_s, LedgerStore::expense, u"午饭"_s, 18.5, u"无"_s}))
                 qFatal("a record cannot be added");
             return p.own(
                 new ModifyRecordWindow(p.home.context, p.session, LedgerStore::expense, 1, main));
         }},
        {u"querywindow.ui"_s,
         {},
         [](Program &p) -> QWidget * {
             MainWindow *main = p.mainWindow();
             return p.own(new QueryWindow(p.home.context, p.session, main));
         }},
        {u"statisticswindow.ui"_s,
         {},
         [](Program &p) -> QWidget * {
             return p.own(new StatisticsWindow(p.home.context, p.session, p.mainWindow()));
         }},
        {u"settingswindow.ui"_s,
         {},
         [](Program &p) -> QWidget * {
             MainWindow *main = p.mainWindow();
             return p.own(new SettingsWindow(p.home.context, p.session, main));
         }},
        {u"importwindow.ui"_s,
         {},
         [](Program &p) -> QWidget * {
             return p.own(new ImportWindow(p.home.context, p.session, p.mainWindow()));
         }},
        {u"aboutwindow.ui"_s,
         {},
         [](Program &p) -> QWidget * { return p.own(new AboutWindow(p.mainWindow())); }},
    };
    return all;
}

// The name of a window's row in a table of test cases.
inline QString rowName(const Window &window)
{
    return (window.form + u' ' + window.variant).trimmed();
}
