/*
 * Keeps the undo and redo stacks of ledger changes and replays them on the ledger open under
 * LedgerStore::alias. add, rewrite, remove and noteAppended make or observe a change and record it
 * by record ids, with the fields before and after; remember() stores it. undo and redo go through
 * take(), which has apply() check the records against the step and then reverse or repeat it.
 */
#include "ledger/ledgerhistory.h"

#include <cmath>

#include "platform/conversions.h"
#include "platform/databaseuse.h"
#include "platform/tabledatabase.h"

using namespace Qt::StringLiterals;

namespace {

bool sameEntry(const LedgerEntry &a, const LedgerEntry &b)
{
    // NaN never equals itself, so two NaN amounts are treated as the same here; otherwise a record
    // with a NaN amount would always look changed and its step be refused.
    const bool sameAmount = a.amount == b.amount || (std::isnan(a.amount) && std::isnan(b.amount));
    return sameAmount && a.day == b.day && a.category == b.category && a.item == b.item &&
           a.remark == b.remark;
}

// The record with the number, read; false with the engine's error when it cannot be positioned.
bool readRecord(LedgerStore &ledger, int number, LedgerEntry &entry)
{
    if (!ledger.goTo(number))
        return false;
    entry = ledger.readCurrent();
    return true;
}

} // namespace

Outcome LedgerHistory::add(TableDatabase &database, const LedgerEntry &entry)
{
    LedgerStore ledger(database);
    if (!ledger.append(entry))
        return Outcome::failure(database.lastError());
    // The append leaves the new record current.
    remember({Kind::Add, {ledger.idOf(ledger.recordCount())}, {}, {ledger.readCurrent()}});
    return Outcome::success();
}

Outcome LedgerHistory::rewrite(TableDatabase &database, int recordNumber, const LedgerEntry &entry)
{
    LedgerStore ledger(database);
    LedgerEntry before;
    // The old fields are read first so undo can put them back; the new fields are read back from
    // the ledger rather than taken from `entry`, so they match what apply() will later read.
    if (!readRecord(ledger, recordNumber, before) || !ledger.rewriteCurrent(entry))
        return Outcome::failure(database.lastError());
    remember({Kind::Modify, {ledger.idOf(recordNumber)}, {before}, {ledger.readCurrent()}});
    return Outcome::success();
}

Outcome LedgerHistory::remove(TableDatabase &database, int recordNumber)
{
    LedgerStore ledger(database);
    LedgerEntry before;
    if (!readRecord(ledger, recordNumber, before))
        return Outcome::failure(database.lastError());
    // The id is taken before the removal, because afterwards the number names the following
    // record.
    const LedgerStore::RecordId id = ledger.idOf(recordNumber);
    if (!ledger.removeCurrent())
        return Outcome::failure(database.lastError());
    remember({Kind::Delete, {id}, {before}, {}});
    return Outcome::success();
}

void LedgerHistory::noteAppended(TableDatabase &database, int count)
{
    const LedgerStore ledger(database);
    const int total = ledger.recordCount();
    // A count outside 1..total records nothing; with 10 records and count 3, the ids of records 8,
    // 9 and 10 are kept.
    if (count < 1 || count > total)
        return;
    // No entries are kept, so while the import is in the ledger apply() checks only that its
    // records are present, not their fields.
    Step step{Kind::Import, {}, {}, {}};
    step.ids.reserve(std::size_t(count));
    for (int number = total - count + 1; number <= total; ++number)
        step.ids.push_back(ledger.idOf(number));
    remember(std::move(step));
}

void LedgerHistory::remember(Step step)
{
    // A new change makes every undone step unreachable, so redo is emptied; beyond depth the
    // oldest undo step is dropped from the front.
    m_redo.clear();
    m_undo.push_back(std::move(step));
    if (m_undo.size() > depth)
        m_undo.pop_front();
    emit changed();
}

void LedgerHistory::clear()
{
    m_undo.clear();
    m_redo.clear();
    emit changed();
}

QString LedgerHistory::describe(const Step &step)
{
    if (step.kind == Kind::Import)
        return u"导入的 %1 条记录"_s.arg(step.ids.size());
    const QString names[] = {u"添加记录"_s, u"修改记录"_s, u"删除记录"_s};
    // An Add step has only `after` and the other kinds only `before`, so the entry comes from
    // whichever is filled; the name index follows the Kind order Add, Modify, Delete.
    const LedgerEntry &entry = step.kind == Kind::Add ? step.after.front() : step.before.front();
    return u"%1 %2 %3 %4 %5"_s.arg(names[int(step.kind)], entry.day, entry.category, entry.item,
                                   Conversions::numberToText(entry.amount, 2));
}

QString LedgerHistory::undoText() const
{
    return m_undo.empty() ? QString() : describe(m_undo.back());
}

QString LedgerHistory::redoText() const
{
    return m_redo.empty() ? QString() : describe(m_redo.back());
}

Outcome LedgerHistory::undo(TableDatabase &database)
{
    return take(database, m_undo, m_redo, true);
}

Outcome LedgerHistory::redo(TableDatabase &database)
{
    return take(database, m_redo, m_undo, false);
}

Outcome LedgerHistory::take(TableDatabase &database, std::deque<Step> &from, std::deque<Step> &to,
                            bool backwards)
{
    const QString verb = backwards ? u"撤销"_s : u"重做"_s;
    if (from.empty())
        return Outcome::failure(u"没有可以%1的操作。"_s.arg(verb));
    QString error;
    const QString described = describe(from.back());
    switch (apply(database, from.back(), backwards, error)) {
    case Applied::Done:
        to.push_back(std::move(from.back()));
        from.pop_back();
        emit changed();
        return Outcome::success();
    case Applied::Refused:
        // A refused step is dropped, not moved, since its records changed outside the history and
        // it cannot apply again; a Failed step stays on `from` to be tried again.
        from.pop_back();
        emit changed();
        return Outcome::failure(
            u"无法%1“%2”：相关的记录在此之后已被改动，数据保持不变。这一步已不能再%1。"_s.arg(
                verb, described));
    case Applied::Failed:
        break;
    }
    return Outcome::failure(u"%1“%2”没有完成，数据保持不变。\n%3"_s.arg(verb, described, error));
}

LedgerHistory::Applied LedgerHistory::apply(TableDatabase &database, Step &step, bool backwards,
                                            QString &error)
{
    // A ledger that is not open says nothing about the records.
    if (const DatabaseUse open(database, LedgerStore::alias); !open) {
        error = database.lastError();
        return Applied::Failed;
    }
    LedgerStore ledger(database);
    // Whether the records are in the ledger before and after the change.
    const bool inBefore = step.kind == Kind::Modify || step.kind == Kind::Delete;
    const bool inAfter = step.kind != Kind::Delete;
    // Example: undoing a Delete gives inBefore true and inAfter false, so the records must be
    // absent now (inNow false) and come back (inThen true), which takes the restore branch below.
    const bool inNow = backwards ? inAfter : inBefore;
    const bool inThen = backwards ? inBefore : inAfter;
    std::vector<LedgerEntry> &now = backwards ? step.after : step.before;
    const std::vector<LedgerEntry> &then = backwards ? step.before : step.after;

    // The records must be as the step left them: there (with the same fields), or gone.
    std::vector<LedgerEntry> found;
    for (std::size_t index = 0; index < step.ids.size(); ++index) {
        const int number = ledger.numberOf(step.ids[index]);
        // A record that should be gone but still has a number, or should be there but has none,
        // means the ledger moved past this step.
        if ((number != 0) != inNow)
            return Applied::Refused;
        if (!inNow)
            continue;
        LedgerEntry entry;
        if (!readRecord(ledger, number, entry)) {
            error = database.lastError();
            return Applied::Failed;
        }
        // An empty `now` (an import being undone) skips the field check; a modified record whose
        // amount was changed elsewhere is refused here.
        if (!now.empty() && !sameEntry(entry, now[index]))
            return Applied::Refused;
        found.push_back(std::move(entry));
    }

    bool done;
    // Only Modify has its record both before and after, so its single record is rewritten in place
    // with the target fields.
    if (inNow && inThen) {
        done =
            ledger.goTo(ledger.numberOf(step.ids.front())) && ledger.rewriteCurrent(then.front());
    } else if (inNow) {
        done = bool(ledger.removeRecords(step.ids));
        // Held to put them back; an added record's fields are known already.
        if (done && now.empty())
            now = std::move(found);
    } else {
        // Each record comes back under its old id, paired with the entry at the same index.
        std::vector<std::pair<LedgerStore::RecordId, LedgerEntry>> records;
        records.reserve(step.ids.size());
        for (std::size_t index = 0; index < step.ids.size(); ++index)
            records.emplace_back(step.ids[index], then[index]);
        done = bool(ledger.restoreRecords(records));
        // Once an import is redone its fields are dropped, so the step again holds only ids.
        if (done && step.kind == Kind::Import)
            step.after.clear();
    }
    if (!done)
        error = database.lastError();
    return done ? Applied::Done : Applied::Failed;
}
