/*
 * Keeps the user records in a password-protected table database opened under the alias system, and
 * hashes passwords with libsodium's crypto_pwhash_str. Each record operation goes through onStore,
 * which opens the store if needed, makes it current for the work, and turns the result and the
 * engine's last error into an Outcome. find makes a record current, and passwordMatches,
 * setPassword and deleteCurrent then act on that current record, so they must follow a successful
 * find.
 */
#include "users/userstore.h"

#include <sodium.h>

#include "platform/appcontext.h"
#include "platform/databaseuse.h"
#include "platform/tabledatabase.h"

namespace {

const QString storePassword = QStringLiteral("qzvw584");
const QString sequenceField = QStringLiteral("序号");
const QString cannotHash = QStringLiteral("无法加密保存密码（可能是内存不足），密码没有保存。");

QByteArray hashOf(const QString &password)
{
    // sodium_init runs once, on the first hash; if it failed, every later hash returns empty too,
    // which callers report as cannotHash.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        return {};
    const QByteArray bytes = password.toUtf8();
    // crypto_pwhash_str writes a zero-terminated string into this buffer, so QByteArray(hash)
    // stops at the terminator.
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, bytes.constData(), bytes.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return {};
    return QByteArray(hash);
}

} // namespace

UserStore::UserStore(AppContext &context) : m_context(context) {}

Outcome UserStore::createEmpty(TableDatabase &database, const QString &path)
{
    using Type = FieldDefinition::Type;
    const bool created =
        database.create(path,
                        {{sequenceField, Type::Number, 0, false},
                         {nameField, Type::Text, 16, false},
                         {passwordField, Type::Text, crypto_pwhash_STRBYTES, false}},
                        storePassword);
    return Outcome::of(created, database.lastError());
}

Outcome UserStore::open()
{
    TableDatabase &database = m_context.database;
    const bool opened =
        database.isFileOpen(m_context.userStorePath()) ||
        openKeepingCurrent(database, m_context.userStorePath(), alias, storePassword);
    return Outcome::of(opened, database.lastError());
}

void UserStore::close()
{
    if (m_context.database.isFileOpen(m_context.userStorePath()))
        m_context.database.close(alias);
}

template <typename Work> Outcome UserStore::onStore(Work work)
{
    if (Outcome opened = open(); !opened)
        return opened;
    // The text is taken while the store is current, before anything else can replace it.
    const DatabaseUse store(m_context.database, alias);
    // work runs only when the store could be made current; the error text is the engine's last
    // error after both steps.
    const bool done = store && work(m_context.database);
    return Outcome::of(done, m_context.database.lastError());
}

QStringList UserStore::names()
{
    QStringList names;
    onStore([&names](TableDatabase &database) {
        const int count = database.recordCount();
        // Records are numbered from 1; one that cannot be reached is skipped, not reported.
        for (int i = 1; i <= count; ++i) {
            if (database.goTo(i))
                names.append(database.read(nameField).toString());
        }
        return true;
    });
    return names;
}

Outcome UserStore::find(const QString &name)
{
    return onStore([&name](TableDatabase &database) {
        return database.goToFirst() && database.find([&name](const TableDatabase::Record &record) {
            return record.value(nameField).toString() == name;
        });
    });
}

bool UserStore::passwordMatches(const QString &password)
{
    return bool(onStore([&password](TableDatabase &database) {
        // The hash string is ASCII, so Latin-1 gives back its bytes; an empty field never matches.
        const QByteArray stored = database.read(passwordField).toString().toLatin1();
        const QByteArray typed = password.toUtf8();
        return !stored.isEmpty() &&
               crypto_pwhash_str_verify(stored.constData(), typed.constData(), typed.size()) == 0;
    }));
}

Outcome UserStore::add(const QString &name, const QString &password)
{
    const QByteArray hash = hashOf(password);
    if (hash.isEmpty())
        return Outcome::failure(cannotHash);
    return onStore([&](TableDatabase &database) {
        // The sequence number is the record count plus one, so a store of 2 users gives the new
        // one 3.
        return database.append({database.recordCount() + 1, name, QString::fromLatin1(hash)});
    });
}

Outcome UserStore::setPassword(const QString &password)
{
    const QByteArray hash = hashOf(password);
    if (hash.isEmpty())
        return Outcome::failure(cannotHash);
    return onStore([&hash](TableDatabase &database) {
        return database.modify({QVariant(), QVariant(), QString::fromLatin1(hash)});
    });
}

Outcome UserStore::deleteCurrent()
{
    return onStore(
        [](TableDatabase &database) { return database.markDeleted() && database.purge(); });
}
