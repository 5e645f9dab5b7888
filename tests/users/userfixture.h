#pragma once

#include "appcontext.h"
#include "controlchecks.h"
#include "files.h"
#include "testhome.h"
#include "users/userstore.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <utility>

// The paths and files the program has in place before the login window opens: the Database
// folder and a user store holding the given users (name, password), open and current.
// No 配置.ini is written: its keys then read as their defaults.
inline void prepareUsers(TestHome &home, const QList<std::pair<QString, QString>> &users)
{
    ProgramState &state = home.context.state;
    state.databaseDir = home.path(QStringLiteral("Database/"));
    state.userStorePath = state.databaseDir + QStringLiteral("system.sdt");
    state.configPath = home.path(QStringLiteral("配置.ini"));
    QVERIFY(Files::createDirectory(state.databaseDir));
    QVERIFY(UserStore::createEmpty(home.database, state.userStorePath));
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
    QVERIFY(Files::writeAll(home.context.state.userStorePath, "not a database"));
    TableDatabase probe;
    QVERIFY(!probe.open(home.context.state.userStorePath, QStringLiteral("probe"),
                        QStringLiteral("qzvw584")));
    QVERIFY(!probe.lastError().isEmpty());
    home.dialogs.expect(probe.lastError(), Dialogs::Icon::Error);
}

// The store's names as they are now; leaves "system" current.
inline QStringList storedNames(TestHome &home)
{
    UserStore store(home.context);
    if (!store.open())
        return {QStringLiteral("(store not open)")};
    return store.names();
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
