#pragma once

#include <QString>
#include <QStringView>

struct sqlite3;

// "Key occurs in the text, letter case ignored", as the engine's searches and anyone who checks
// them understand it: a plain substring (no character is a wildcard) compared by Qt's Unicode
// case folding, so É finds é as A finds a.
namespace TextSearch {

// The SQL function containsFunction(value, key) answers 1 when key occurs in the value's text:
// a number's text is Conversions::valueToText, NULL holds nothing.
inline constexpr char containsFunction[] = "ordanu_contains";

// Adds the function to a connection; the SQLite result code.
int addFunctions(sqlite3 *db);

bool contains(QStringView text, QStringView key);

} // namespace TextSearch
