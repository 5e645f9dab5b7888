#pragma once

#include <QStringList>

#include <vector>

#include "platform/outcome.h"

struct LedgerEntry;
class TextFiles;
class UserSession;

// The items that imported records bring to the user's item lists.
namespace ImportItems {

struct NewItems
{
    QStringList expense;
    QStringList income;

    qsizetype count() const { return expense.size() + income.size(); }
};

// The items of the records that the item list of their kind lacks, each once, in the order
// they first appear, as a list keeps them: without blanks at the ends. An item with a line
// break cannot be a line of a list and is left out. Fails when a list cannot be read.
Outcome findNew(TextFiles &files, const UserSession &session,
                const std::vector<LedgerEntry> &entries, NewItems *found);
// Adds the items at the end of their lists. A list that cannot be written keeps what it held.
Outcome add(TextFiles &files, const UserSession &session, const NewItems &items);

} // namespace ImportItems
