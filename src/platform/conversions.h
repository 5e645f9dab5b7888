#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// Date, text and number conversions the program's texts are built with.
namespace Conversions {

int year(const QDateTime &value);
int month(const QDateTime &value);
int day(const QDateTime &value);
int weekday(const QDateTime &value); // 1 Sunday … 7 Saturday
int hour(const QDateTime &value);
int minute(const QDateTime &value);
int second(const QDateTime &value);

// "YYYY-MM-DD" at the start of that day; an invalid QDateTime for other text.
QDateTime dateFromText(const QString &text);

// A decimal number (optional sign, digits, optional fraction, surrounding blanks allowed);
// 0 for anything else.
double textToNumber(const QString &text);
// Integers without decimals ("12"), other values in shortest general form ("12.5").
QString valueToText(double value);
// Fixed decimals, optionally with a thousands separator: (1234.5, 2, true) → "1,234.50".
QString numberToText(double value, int decimals, bool thousandsSeparator = false);
// The number that numberToText(value, decimals) writes, as textToNumber reads it back: what a
// list that shows the text sorts and sums by. A value that is not finite stays as it is.
double roundedNumber(double value, int decimals);
// The bytes text.toUtf8() gives (a lone surrogate as '?'), written over `utf8`, whose room is
// kept: a pass over many texts allocates nothing per text.
void writeUtf8(const QString &text, QByteArray &utf8);

} // namespace Conversions
