/*
 * Builds ImportMapping values from a file's titles or from the 导入 section of 配置.ini, and saves the
 * user's choice there. Columns are stored counted from 1, with 0 for none, and turned into 0-based
 * indexes on reading, so none is written as 0 and read back as none. within, check and lastColumn
 * fit a mapping to a file and test it before a plan is read.
 */
#include "import/importmapping.h"

#include <algorithm>

#include "ledger/ledgerstore.h"
#include "platform/appcontext.h"
#include "platform/conversions.h"
#include "platform/inifile.h"

using namespace Qt::StringLiterals;

namespace {

const QString section = u"导入"_s;
const QString dayKey = u"日期列"_s;
const QString categoryKey = u"类别列"_s;
const QString signKey = u"正负分类"_s;
const QString itemKey = u"项目列"_s;
const QString amountKey = u"金额列"_s;
const QString remarkKey = u"备注列"_s;
const QString titleKey = u"首行列名"_s;

// The program's own export ends with this hidden column.
const QString recordNumberTitle = u"记录号"_s;

// Columns are kept counted from 1, 0 for none, as a user reading 配置.ini counts them.
int readColumn(const QString &path, const QString &key, int fallback)
{
    // The fallback is written as text counted from 1, so with nothing saved the 0-based fallback
    // comes back out.
    const QString text = IniFile::read(path, section, key, QString::number(fallback + 1));
    const double number = Conversions::textToNumber(text);
    // A stored "3" gives column 2. A stored 0 or a number above 1000 gives none. A fraction such
    // as 2.7 is cut to 2, giving column 1.
    return number >= 1 && number <= 1000 ? int(number) - 1 : ImportMapping::none;
}

bool readFlag(const QString &path, const QString &key, bool fallback)
{
    return Conversions::textToNumber(
               IniFile::read(path, section, key, QString::number(int(fallback)))) != 0;
}

} // namespace

std::optional<ImportMapping> ImportMapping::fromTitles(const QStringList &titles)
{
    const auto column = [&](const QString &title) {
        // The first title equal to the field name after trimming wins. A later repeat of that
        // title is ignored.
        const auto found = std::find_if(titles.begin(), titles.end(), [&](const QString &text) {
            return text.trimmed() == title;
        });
        return found == titles.end() ? none : int(found - titles.begin());
    };
    ImportMapping mapping;
    mapping.day = column(LedgerStore::dayField);
    mapping.category = column(LedgerStore::categoryField);
    mapping.kindBySign = mapping.category == none;
    mapping.item = column(LedgerStore::itemField);
    mapping.amount = column(LedgerStore::amountField);
    mapping.remark = column(LedgerStore::remarkField);
    mapping.titleRow = true;
    if (mapping.day == none || mapping.item == none || mapping.amount == none)
        return std::nullopt;
    const QStringList ownTitles = {LedgerStore::dayField,    LedgerStore::categoryField,
                                   LedgerStore::itemField,   LedgerStore::amountField,
                                   LedgerStore::remarkField, recordNumberTitle};
    // Only an exact, untrimmed match in this order, including the trailing 记录号 title, turns the
    // formula marks on.
    mapping.formulaMarks = titles == ownTitles;
    return mapping;
}

ImportMapping ImportMapping::remembered(const AppContext &context)
{
    const QString path = context.configPath();
    ImportMapping mapping;
    mapping.day = readColumn(path, dayKey, 0);
    mapping.category = readColumn(path, categoryKey, 1);
    mapping.kindBySign = readFlag(path, signKey, false);
    // Sign-based kind overrides any saved category column.
    if (mapping.kindBySign)
        mapping.category = none;
    mapping.item = readColumn(path, itemKey, 2);
    mapping.amount = readColumn(path, amountKey, 3);
    mapping.remark = readColumn(path, remarkKey, 4);
    mapping.titleRow = readFlag(path, titleKey, true);
    return mapping;
}

Outcome ImportMapping::remember(const AppContext &context) const
{
    const QString path = context.configPath();
    const std::pair<QString, int> values[] = {
        {dayKey, day + 1},         {categoryKey, category + 1}, {signKey, int(kindBySign)},
        {itemKey, item + 1},       {amountKey, amount + 1},     {remarkKey, remark + 1},
        {titleKey, int(titleRow)},
    };
    // Stops at the first failed write. Keys written before it keep their new values.
    for (const auto &[key, value] : values) {
        if (const Outcome written = IniFile::write(path, section, key, QString::number(value));
            !written)
            return written;
    }
    return Outcome::success();
}

ImportMapping ImportMapping::within(int columns) const
{
    ImportMapping mapping = *this;
    for (int *column :
         {&mapping.day, &mapping.category, &mapping.item, &mapping.amount, &mapping.remark}) {
        // none is -1, so it always stays none.
        if (*column >= columns)
            *column = none;
    }
    return mapping;
}

Outcome ImportMapping::check() const
{
    // Checked in field order, so the message names the first missing field. The remark column may
    // stay none.
    if (day == none)
        return Outcome::failure(u"请选择日期所在的列！"_s);
    if (category == none && !kindBySign)
        return Outcome::failure(u"请选择类别所在的列，或按金额正负分类！"_s);
    if (item == none)
        return Outcome::failure(u"请选择项目所在的列！"_s);
    if (amount == none)
        return Outcome::failure(u"请选择金额所在的列！"_s);
    return Outcome::success();
}

int ImportMapping::lastColumn() const
{
    // Gives none when every column is none.
    return std::max({day, category, item, amount, remark});
}
