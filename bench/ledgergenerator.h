#pragma once

#include <QString>

// Writes a ledger of n records over ten years of days (a few records a day, in day order,
// mostly expenses, realistic items, amounts and remarks) through the table database engine.
// The same seed gives the same ledger.
void generateLedger(const QString &path, const QString &password, int n, unsigned seed);

// The password of the ledgers cachedLedger() hands out.
QString benchLedgerPassword();

// A generated ledger of n records kept in a folder under /tmp and reused by later runs.
QString cachedLedger(int n, unsigned seed = 1);
