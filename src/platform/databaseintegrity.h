#pragma once

#include <QString>

#include <functional>

// Whether a database file is sound throughout, as SQLite's integrity check finds it: every page
// readable (and, in an encrypted file, carrying its checksum), every record well formed, every
// index holding exactly the rows of its table.
namespace DatabaseIntegrity {

enum class Result
{
    Sound,
    Damaged,
    // `whileChecking` said to stop.
    Stopped,
};

// The check reads the whole file, on a thread of its own. Meanwhile `whileChecking` is called on
// the calling thread about every 10 ms; false stops the check.
Result check(const QString &path, const QString &password,
             const std::function<bool()> &whileChecking = {});

} // namespace DatabaseIntegrity
