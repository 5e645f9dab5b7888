/*
 * Turns the fields of one record into a ledger entry by the column mapping, or sets `problem` to
 * the reason it cannot. The checks run in this order: column count, day, amount, category, item,
 * remark; the first that fails returns nothing. Consecutive records with the same day field reuse
 * its parsed text, and stored texts are kept in m_texts so that equal texts come back as one
 * QString. The length limits for item and remark come from the ledger's field definitions when the
 * reader is made.
 */
#include "import/entryreader.h"

#include <algorithm>

#include "import/importvalues.h"
#include "ledger/daytext.h"
#include "platform/conversions.h"

using namespace Qt::StringLiterals;

namespace {

// How much of a field a problem quotes.
constexpr qsizetype quotedLength = 24;

QString quoted(QStringView field)
{
    // A 30-character field shows its first 24 characters followed by "…".
    const QStringView shown = field.first(std::min(field.size(), quotedLength));
    return u"“"_s + shown.toString() + (shown.size() < field.size() ? u"…”"_s : u"”"_s);
}

int maxLength(const QString &field)
{
    const QList<FieldDefinition> fields = LedgerStore::fields();
    const auto found = std::find_if(fields.begin(), fields.end(),
                                    [&](const FieldDefinition &f) { return f.name == field; });
    // The limit is the maxLength of the first definition with that name.
    return found->maxLength;
}

// Characters as the ledger counts them: a pair of surrogates is one.
qsizetype characterCount(QStringView text)
{
    // Each low surrogate ends a pair, so subtracting them counts a pair once: "a😀" has 3 units,
    // one low surrogate, and counts 2.
    return text.size() -
           std::count_if(text.begin(), text.end(), [](QChar c) { return c.isLowSurrogate(); });
}

bool startsLikeAFormula(QStringView text)
{
    // The first characters that make a spreadsheet read a cell as a formula.
    static const QString starts = u"=+-@\t\r"_s;
    return !text.isEmpty() && starts.contains(text.front());
}

} // namespace

EntryReader::EntryReader(const ImportMapping &mapping)
    : m_mapping(mapping), m_itemLength(maxLength(LedgerStore::itemField)),
      m_remarkLength(maxLength(LedgerStore::remarkField))
{}

bool EntryReader::isBlank(const std::vector<QStringView> &fields)
{
    return std::all_of(fields.begin(), fields.end(),
                       [](QStringView field) { return field.trimmed().isEmpty(); });
}

std::optional<LedgerEntry> EntryReader::read(const std::vector<QStringView> &fields,
                                             QString *problem)
{
    // lastColumn is the highest column the mapping uses: with 3 fields and lastColumn 4 the
    // problem reads "只有 3 列，读不到第 5 列".
    if (m_mapping.lastColumn() >= int(fields.size())) {
        *problem =
            u"只有 %1 列，读不到第 %2 列"_s.arg(fields.size()).arg(m_mapping.lastColumn() + 1);
        return std::nullopt;
    }
    LedgerEntry entry;
    // dayText sets the problem itself; an empty day is its only sign of failure.
    entry.day = dayText(fields[m_mapping.day], problem);
    if (entry.day.isEmpty())
        return std::nullopt;

    const QStringView amountField = fields[m_mapping.amount];
    const std::optional<double> amount = ImportValues::amount(amountField);
    if (!amount) {
        *problem = amountField.trimmed().isEmpty() ? u"金额为空"_s
                                                   : u"金额不是数字："_s + quoted(amountField);
        return std::nullopt;
    }
    entry.amount = *amount;
    // By sign: a negative amount is an expense and zero or more is income, stored without its
    // sign, so -12.5 becomes an expense of 12.5.
    if (m_mapping.kindBySign) {
        entry.category = entry.amount < 0 ? LedgerStore::expense : LedgerStore::income;
        entry.amount = std::abs(entry.amount);
    } else {
        // Trimmed, the category must equal one of the two names exactly.
        const QStringView category = fields[m_mapping.category].trimmed();
        if (category == LedgerStore::expense) {
            entry.category = LedgerStore::expense;
        } else if (category == LedgerStore::income) {
            entry.category = LedgerStore::income;
        } else {
            *problem = u"类别不是“支出”或“收入”："_s + quoted(fields[m_mapping.category]);
            return std::nullopt;
        }
    }

    const QStringView item = fields[m_mapping.item];
    // The item is not trimmed first, so only a field with no characters at all counts as empty.
    if (item.isEmpty()) {
        *problem = u"项目为空"_s;
        return std::nullopt;
    }
    entry.item = storedText(item);
    // The length is counted on the stored text, after storedText has dropped any formula mark.
    if (characterCount(entry.item) > m_itemLength) {
        *problem = u"项目超过 %1 个字符"_s.arg(m_itemLength);
        return std::nullopt;
    }
    const QStringView remark =
        m_mapping.remark == ImportMapping::none ? QStringView() : fields[m_mapping.remark];
    // An empty remark, or none mapped, is stored as "无".
    entry.remark = remark.isEmpty() ? storedText(u"无") : storedText(remark);
    if (characterCount(entry.remark) > m_remarkLength) {
        *problem = u"备注超过 %1 个字符"_s.arg(m_remarkLength);
        return std::nullopt;
    }
    return entry;
}

QString EntryReader::dayText(QStringView field, QString *problem)
{
    // The check on m_lastDayText keeps the empty field that m_lastDayField starts with from
    // matching before any day has been read.
    if (field == m_lastDayField && !m_lastDayText.isEmpty())
        return m_lastDayText;
    const std::optional<QDate> date = ImportValues::date(field);
    if (!date) {
        *problem = field.trimmed().isEmpty() ? u"日期为空"_s : u"日期无法识别："_s + quoted(field);
        return {};
    }
    // The cache changes only after a date is read, so a failing field never replaces it.
    m_lastDayField = field.toString();
    m_lastDayText = DayText::fromDate(date->startOfDay());
    return m_lastDayText;
}

QString EntryReader::storedText(QStringView field)
{
    // With formulaMarks, an apostrophe before a formula start is dropped: "'=1+2" is stored as
    // "=1+2", while "'abc" keeps its apostrophe.
    if (m_mapping.formulaMarks && field.startsWith(u'\'') && startsLikeAFormula(field.sliced(1)))
        field = field.sliced(1);
    const QString text = field.toString();
    // A text seen before comes back as the stored copy, so repeated items and remarks share one
    // string.
    const auto known = m_texts.constFind(text);
    if (known != m_texts.cend())
        return *known;
    m_texts.insert(text);
    return text;
}
