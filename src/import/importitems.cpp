/*
 * Finds the items of imported records that the user's expense and income item lists lack, and
 * appends them. findNew reads both lists into sets and walks the records once. add reads each list
 * again when it writes, and puts the new items after the old ones, so it can follow findNew after
 * a question to the user.
 */
#include "import/importitems.h"

#include <QSet>

#include "ledger/itemlists.h"
#include "ledger/ledgerstore.h"
#include "ledger/usersession.h"
#include "platform/textfiles.h"

using namespace Qt::StringLiterals;

namespace ImportItems {

namespace {

const QString listFailure = u"项目列表读取失败！"_s;

struct KnownItems
{
    QSet<QString> expense;
    QSet<QString> income;
};

// Fills known with the list of the given kind. On failure, the message names the list's path.
Outcome readKnown(TextFiles &files, const UserSession &session, RecordKind kind,
                  QSet<QString> *known)
{
    const Result<QStringList> items = readItems(files, session.itemsPath(kind));
    if (!items)
        return Outcome::failure(listFailure + u'\n' + session.itemsPath(kind));
    *known = QSet<QString>(items->begin(), items->end());
    return Outcome::success();
}

} // namespace

Outcome findNew(TextFiles &files, const UserSession &session,
                const std::vector<LedgerEntry> &entries, NewItems *found)
{
    *found = {};
    KnownItems known;
    if (Outcome read = readKnown(files, session, RecordKind::Expense, &known.expense); !read)
        return read;
    if (Outcome read = readKnown(files, session, RecordKind::Income, &known.income); !read)
        return read;
    for (const LedgerEntry &entry : entries) {
        // Any category other than the expense one counts as income.
        const bool expense = entry.category == LedgerStore::expense;
        QSet<QString> &seen = expense ? known.expense : known.income;
        const QString item = entry.item.trimmed();
        if (item.contains(u'\r') || item.contains(u'\n') || seen.contains(item))
            continue;
        // Putting the item into the set makes later records with the same item skip it, so each
        // new item appears once.
        seen.insert(item);
        (expense ? found->expense : found->income).append(item);
    }
    return Outcome::success();
}

Outcome add(TextFiles &files, const UserSession &session, const NewItems &items)
{
    for (const RecordKind kind : {RecordKind::Expense, RecordKind::Income}) {
        const QStringList &added = kind == RecordKind::Expense ? items.expense : items.income;
        if (added.isEmpty())
            continue;
        const QString &path = session.itemsPath(kind);
        const Result<QStringList> list = readItems(files, path);
        if (!list)
            return Outcome::failure(listFailure + u'\n' + path);
        // The expense list is written before the income list is read, so a failure on the income
        // side leaves the expense additions in place.
        if (const Outcome written = writeItems(files, path, *list + added); !written)
            return Outcome::failure(listFailure + u'\n' + written.error());
    }
    return Outcome::success();
}

} // namespace ImportItems
