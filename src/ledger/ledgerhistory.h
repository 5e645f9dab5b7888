#pragma once

#include <QObject>
#include <QString>

#include <deque>
#include <vector>

#include "ledger/ledgerstore.h"
#include "platform/outcome.h"

class TableDatabase;

// The user's changes to the ledger since login, to be undone and redone. The windows make their
// changes through here; each change, each undo and each redo is one transaction. Records are
// known by their ids, so a step still finds its records after others were removed and
// renumbered. A step whose records are no longer as it left them (changed past the history) is
// refused with the reason and forgotten; one that fails on the way (a full disk) stays.
class LedgerHistory final : public QObject
{
    Q_OBJECT
public:
    // The oldest steps beyond this many are forgotten.
    static constexpr std::size_t depth = 100;

    // Appends the record.
    Outcome add(TableDatabase &database, const LedgerEntry &entry);
    // Rewrites the record, which is the ledger's current record afterwards.
    Outcome rewrite(TableDatabase &database, int recordNumber, const LedgerEntry &entry);
    Outcome remove(TableDatabase &database, int recordNumber);
    // For a change made elsewhere in one transaction (an import): the last `count` records of
    // the ledger were just appended. Undone they go, redone they come back.
    void noteAppended(TableDatabase &database, int count);

    bool canUndo() const { return !m_undo.empty(); }
    bool canRedo() const { return !m_redo.empty(); }
    // What undo() or redo() would take back or make again, in words for the user
    // ("删除记录 2012-03-09 星期五 支出 早饭 4.50"); empty when there is nothing.
    QString undoText() const;
    QString redoText() const;
    Outcome undo(TableDatabase &database);
    Outcome redo(TableDatabase &database);
    // The ledger was replaced (a restore): no step applies any more.
    void clear();

signals:
    // What can be undone or redone changed.
    void changed();

private:
    enum class Kind
    {
        Add,
        Modify,
        Delete,
        Import,
    };
    struct Step
    {
        Kind kind;
        std::vector<LedgerStore::RecordId> ids;
        // The records before and after the change; none where they are not in the ledger. An
        // import's records are held only while it is undone.
        std::vector<LedgerEntry> before;
        std::vector<LedgerEntry> after;
    };
    enum class Applied
    {
        Done,
        Refused, // the records are not as the step expects
        Failed,
    };

    void remember(Step step);
    static QString describe(const Step &step);
    Applied apply(TableDatabase &database, Step &step, bool backwards, QString &error);
    // Applies the last step of `from` and moves it onto `to` when done.
    Outcome take(TableDatabase &database, std::deque<Step> &from, std::deque<Step> &to,
                 bool backwards);

    std::deque<Step> m_undo;
    std::deque<Step> m_redo;
};
