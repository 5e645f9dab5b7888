#pragma once

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <utility>

#include "ledger/ledgerstore.h"
#include "ledger/userfiles.h"
#include "ledger/usersession.h"
#include "platform/appcontext.h"
#include "platform/files.h"
#include "users/userstore.h"

#include "controlchecks.h"
#include "testhome.h"

// The files the program has in place before the login window opens: the Database folder and
// a user store holding the given users (name, password), open.
// No 配置.ini is written: its keys then read as their defaults.
inline void prepareUsers(TestHome &home, const QList<std::pair<QString, QString>> &users)
{
    QVERIFY(Files::createDirectory(home.context.databaseDir()));
    QVERIFY(UserStore::createEmpty(home.database, home.context.userStorePath()));
    UserStore store(home.context);
    QVERIFY(store.open());
    for (const auto &[name, password] : users)
        QVERIFY(store.add(name, password));
}

// Replaces the prepared user store with bytes that are no database, and expects the engine's
// own text for opening it as the error the user reads next.
inline void spoilUserStore(TestHome &home)
{
    home.database.closeAll();
    QVERIFY(Files::writeAll(home.context.userStorePath(), "not a database"));
    TableDatabase probe;
    QVERIFY(!probe.open(home.context.userStorePath(), QStringLiteral("probe"),
                        QStringLiteral("qzvw584")));
    QVERIFY(!probe.lastError().isEmpty());
    home.dialogs.expect(probe.lastError(), Dialogs::Icon::Error);
}

// The store's names as they are now.
inline QStringList storedNames(TestHome &home)
{
    UserStore store(home.context);
    if (!store.open())
        return {QStringLiteral("(store not open)")};
    return store.names();
}

// The names of what a folder holds, sorted.
inline QStringList filesIn(const QString &folder)
{
    QStringList files = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    files.sort();
    return files;
}

// The files a user owns once the session has run for them.
inline void createUserFiles(TestHome &home, const QString &name)
{
    const UserFiles files = UserFiles::of(home.context.databaseDir(), name);
    QVERIFY(LedgerStore::createFile(home.database, files.ledger, name));
    QVERIFY(Files::writeAll(files.incomeItems, "a\r\n"));
    QVERIFY(Files::writeAll(files.expenseItems, "b\r\n"));
}

// A window that deletes itself on close: the test holds it weakly and removes what is left.
template <class Window> class Held
{
public:
    explicit Held(Window *window) : m_window(window) {}
    ~Held() { delete m_window.data(); }
    Held(const Held &) = delete;
    Held &operator=(const Held &) = delete;

    Window *operator->() const { return m_window.data(); }
    operator Window *() const { return m_window.data(); }
    Window *get() const { return m_window.data(); }
    bool closed() const { return m_window.isNull() || !m_window->isVisible(); }

private:
    QPointer<Window> m_window;
};

// The user name of the session that the spied login emitted last; empty when none was.
inline QString loggedInUser(const QSignalSpy &loggedIn)
{
    return loggedIn.isEmpty() ? QString() : loggedIn.last().at(0).value<UserSession>().userName();
}
