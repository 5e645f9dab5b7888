#pragma once

#include <QString>

// The files each user owns in the Database folder, named from the user name as typed.
struct UserFiles
{
    QString ledger;       // name + ".men"
    QString expenseItems; // name + "_支出项目.txt"
    QString incomeItems;  // name + "_收入项目.txt"
    QString lock;         // name + ".lock": held while the user is logged in

    static UserFiles of(const QString &databaseDir, const QString &userName)
    {
        const QString stem = databaseDir + userName;
        return {stem + QStringLiteral(".men"), stem + QStringLiteral("_支出项目.txt"),
                stem + QStringLiteral("_收入项目.txt"), stem + QStringLiteral(".lock")};
    }
};
