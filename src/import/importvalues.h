#pragma once

#include <QDate>
#include <QStringView>

#include <optional>

// The values of a CSV cell in the forms spreadsheets and bank statements write them.
namespace ImportValues {

// 2026-12-13, 2026/12/13, 2026.12.13 (month and day also with one digit), 2026年12月13日 and
// 20261213; the first three may go on with a weekday name ("2026-12-13 星期日", which the
// weekday does not change) or a time of day ("2026-12-13 08:30:00"). Blanks around are
// ignored. Years 1000 to 9999.
std::optional<QDate> date(QStringView text);
// A decimal number as Conversions::textToNumber reads it, optionally with a currency sign
// (¥ ￥ $) after the sign and with "," between groups of three digits: "-¥1,234.50".
std::optional<double> amount(QStringView text);

} // namespace ImportValues
