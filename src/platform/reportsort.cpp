#include "platform/reportsort.h"

#include <QDate>
#include <QHash>
#include <QPointer>
#include <QTime>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include "platform/conversions.h"
#include "platform/gb18030.h"
#include "platform/passpace.h"
#include "platform/reportlistmodel.h"

// How the rows come out, and why it can be computed by sorting.
//
// The routine's defined order is that of a selection sort over a key list kept in row order:
// each pass takes the first entry as candidate, lets every following entry b replace it
// unless the candidate is strictly before b, outputs the candidate and removes it from the
// list (the others keep their order). Ascending, "strictly before" means a < b.
//
// Claim: when "strictly before" is a strict weak order (text, date-time, and numbers whose
// distinct values lie more than the tolerance apart), each pass outputs the LAST remaining
// entry among those with the smallest key. Proof by induction over the scan: after looking
// at the first k entries, the candidate has the smallest key among them and is the last entry
// with that key. The next entry b either has a greater key (the candidate is strictly before
// it and stays, still the last smallest) or a key ≤ the candidate's (b replaces it and is now
// the smallest and the last with that key). Removal keeps the order of the rest, so the
// passes output the keys in ascending order and, among equal keys, the rows from last to
// first. Descending is the mirror image. The whole order is therefore "key, then later row
// first": a total order on (key, row) that std::sort reproduces exactly in O(R log R).
//
// Numbers compare with a tolerance, which is not transitive: 0, 0.6e-7 and 1.2e-7 chain as
// "equal" although 0 is strictly before 1.2e-7. Sorted by value, the keys fall into clusters
// separated by gaps of more than the tolerance. Any key of a lower cluster is strictly before
// any key of a higher one (a − b only grows more negative as the gap widens, and rounding is
// monotonic), so a pass's candidate moves into the lowest cluster still present at that
// cluster's first entry (nothing of a higher cluster is strictly before it), stays there, and
// ends as the scan's result over that cluster's entries alone, in row order. Clusters are therefore
// output one after another, each by its own selection sort; a cluster of one value is just its rows
// from last to first, and only a cluster of distinct near-equal values is sorted the slow way, over
// its own rows.

namespace {

const QString notReportListText = QStringLiteral("该超级列表框不是报表类型");
const QString badColumnText = QStringLiteral("错误的列索引");
const QString badKindText = QStringLiteral("排序类型不对");

constexpr double numberTolerance = 0.0000001;
constexpr double earliestDateValue = -657434.0; // 0100-01-01
constexpr double latestDateValue = 2958465.0;   // 9999-12-31

// Hands the sort's caller a moment about every passPaceMs; cheap to call per row or per
// comparison.
class SortPace
{
public:
    SortPace(ReportListModel *list, const std::function<bool()> &whileSorting)
        : m_list(list), m_revision(list->revision()), m_whileSorting(whileSorting)
    {}

    void step()
    {
        if (!m_whileSorting || m_dropped || !m_pace.due())
            return;
        const bool goOn = m_whileSorting();
        if (!goOn || !m_list || m_list->revision() != m_revision)
            m_dropped = true;
    }
    // The caller stopped the sort, or the list went away or changed meanwhile: the keys no
    // longer describe it.
    bool dropped() const { return m_dropped; }

private:
    QPointer<ReportListModel> m_list;
    quint64 m_revision;
    const std::function<bool()> &m_whileSorting;
    PassPace m_pace{1024};
    bool m_dropped = false;
};

// A text key: its bytes lie in a shared pool; the first eight, big-endian and zero-padded,
// decide most comparisons without touching the pool.
struct TextKey
{
    quint64 prefix;
    std::size_t offset;
    quint32 length;
    int row;
};

struct TextKeys
{
    std::string pool;
    std::vector<TextKey> keys;
};

// Appends the bytes text keys compare by: the text in GB18030 (the same bytes as GBK for
// every GBK character), ASCII letters upper-cased first unless case counts. GB18030 keeps
// ASCII as it is and encodes every other character on its own, so each distinct character
// is encoded once per sort.
class KeyEncoder
{
public:
    explicit KeyEncoder(bool caseSensitive) : m_caseSensitive(caseSensitive) {}

    void append(QStringView text, std::string &pool)
    {
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t unit = text[i].unicode();
            if (unit < 0x80) {
                const bool lower = unit >= u'a' && unit <= u'z';
                pool.push_back(static_cast<char>(!m_caseSensitive && lower ? unit - 0x20 : unit));
                continue;
            }
            const bool pair = QChar::isHighSurrogate(unit) && i + 1 < text.size() &&
                              QChar::isLowSurrogate(text[i + 1].unicode());
            const QStringView character = text.sliced(i, pair ? 2 : 1);
            const char32_t code = pair ? QChar::surrogateToUcs4(unit, text[i + 1].unicode()) : unit;
            auto found = m_encoded.constFind(code);
            if (found == m_encoded.cend())
                found = m_encoded.insert(code, Gb18030::encode(character));
            pool.append(found->constData(), static_cast<std::size_t>(found->size()));
            if (pair)
                ++i;
        }
    }

private:
    bool m_caseSensitive;
    QHash<char32_t, QByteArray> m_encoded;
};

TextKeys textKeys(ReportListModel *list, int column, bool caseSensitive, SortPace &pace)
{
    const int rows = list->rowCount();
    TextKeys result;
    result.keys.reserve(rows);
    KeyEncoder encoder(caseSensitive);
    // Lists repeat their texts (days, kinds, items): the bytes of a text the list shares
    // between cells are made once and shared by their keys.
    constexpr std::size_t notYet = std::numeric_limits<std::size_t>::max();
    std::vector<std::pair<std::size_t, quint32>> shared(
        static_cast<std::size_t>(list->sharedTextCount()), {notYet, 0});
    for (int row = 0; row < rows && !pace.dropped(); ++row) {
        const qsizetype number = list->sharedTextNumber(row, column);
        std::pair<std::size_t, quint32> bytes{result.pool.size(), 0};
        if (number >= 0 && shared[number].first != notYet) {
            bytes = shared[number];
        } else {
            encoder.append(list->text(row, column), result.pool);
            bytes.second = static_cast<quint32>(result.pool.size() - bytes.first);
            if (number >= 0)
                shared[number] = bytes;
        }
        result.keys.push_back({0, bytes.first, bytes.second, row});
        pace.step();
    }
    for (TextKey &key : result.keys) {
        const auto *bytes =
            reinterpret_cast<const unsigned char *>(result.pool.data() + key.offset);
        for (quint32 i = 0; i < 8; ++i)
            key.prefix = (key.prefix << 8) | (i < key.length ? bytes[i] : 0u);
    }
    return result;
}

// Unsigned bytes; a text that is a prefix of a longer one is smaller.
int compareKeys(const TextKey &a, const TextKey &b, const std::string &pool)
{
    if (a.prefix != b.prefix)
        return a.prefix < b.prefix ? -1 : 1;
    // Equal first eight bytes: a key of at most eight bytes is a prefix of the other.
    if (a.length > 8 && b.length > 8) {
        const std::size_t common = std::min(a.length, b.length) - 8;
        const int rest =
            std::memcmp(pool.data() + a.offset + 8, pool.data() + b.offset + 8, common);
        if (rest != 0)
            return rest;
    }
    return a.length < b.length ? -1 : (a.length > b.length ? 1 : 0);
}

std::vector<int> orderByText(TextKeys &keys, bool ascending, bool stable, SortPace &pace)
{
    std::sort(keys.keys.begin(), keys.keys.end(), [&](const TextKey &a, const TextKey &b) {
        pace.step();
        const int bytes = compareKeys(a, b, keys.pool);
        if (bytes != 0)
            return ascending ? bytes < 0 : bytes > 0;
        return stable ? a.row < b.row : a.row > b.row;
    });
    std::vector<int> order;
    order.reserve(keys.keys.size());
    for (const TextKey &key : keys.keys)
        order.push_back(key.row);
    return order;
}

// The defined order over the entries `rows` (in row order) the slow way, one pass per output.
void selectionSort(std::vector<int> &rows, const std::vector<double> &values, bool ascending,
                   double tolerance, SortPace &pace)
{
    std::vector<int> remaining = rows;
    rows.clear();
    while (!remaining.empty()) {
        std::size_t candidate = 0;
        for (std::size_t next = 1; next < remaining.size(); ++next) {
            const double d = values[remaining[candidate]] - values[remaining[next]];
            const bool stays = ascending ? d < -tolerance : d > tolerance;
            if (!stays)
                candidate = next;
            pace.step();
        }
        rows.push_back(remaining[candidate]);
        remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(candidate));
    }
}

struct ValueKey
{
    double value;
    int row;
};

// The values with their rows, by value and among equal values the later row first: a radix
// sort of bits that order as the values do, stable, over the rows taken from last to first. A
// million keys go in a few passes over memory instead of some twenty million comparisons.
std::vector<ValueKey> valuesInOrder(const std::vector<double> &values, bool ascending,
                                    SortPace &pace)
{
    struct Entry
    {
        quint64 bits;
        int row;
    };
    const std::size_t count = values.size();
    std::vector<Entry> entries(count);
    for (std::size_t i = 0; i < count; ++i) {
        const int row = static_cast<int>(count - 1 - i);
        // -0 and 0 are one value. A negative number's bits count down as it grows: all of them
        // flip; a positive one's only the sign bit does.
        const quint64 bits = std::bit_cast<quint64>(values[row] + 0.0);
        const quint64 ordered = bits >> 63 != 0 ? ~bits : bits | quint64(1) << 63;
        entries[i] = {ascending ? ordered : ~ordered, row};
    }
    constexpr int digitBits = 16;
    constexpr std::size_t digits = std::size_t(1) << digitBits;
    std::vector<Entry> sorted(count);
    std::vector<std::size_t> starts(digits);
    for (int shift = 0; shift < 64; shift += digitBits) {
        std::fill(starts.begin(), starts.end(), 0);
        for (const Entry &entry : entries)
            ++starts[(entry.bits >> shift) & (digits - 1)];
        // A digit all keys share moves nothing.
        if (count > 0 && starts[(entries.front().bits >> shift) & (digits - 1)] == count)
            continue;
        std::size_t next = 0;
        for (std::size_t &start : starts)
            next += std::exchange(start, next);
        for (const Entry &entry : entries) {
            sorted[starts[(entry.bits >> shift) & (digits - 1)]++] = entry;
            pace.step();
        }
        entries.swap(sorted);
    }
    std::vector<ValueKey> keys(count);
    for (std::size_t i = 0; i < count; ++i)
        keys[i] = {values[entries[i].row], entries[i].row};
    return keys;
}

std::vector<int> orderByValue(const std::vector<double> &values, bool ascending, double tolerance,
                              bool stable, SortPace &pace)
{
    const int count = static_cast<int>(values.size());
    std::vector<int> order(count);
    if (stable) {
        std::iota(order.begin(), order.end(), 0);
        // A NaN goes last either way, so that the comparison stays an order.
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            pace.step();
            if (std::isnan(values[a]) || std::isnan(values[b]))
                return !std::isnan(values[a]) && std::isnan(values[b]);
            return ascending ? values[a] < values[b] : values[a] > values[b];
        });
        return order;
    }
    // A NaN is near every value, so the whole list is one cluster. Conversions never give
    // one; this only keeps std::sort away from a comparison that is not an order.
    if (std::any_of(values.begin(), values.end(), [](double v) { return std::isnan(v); })) {
        std::iota(order.begin(), order.end(), 0);
        selectionSort(order, values, ascending, tolerance, pace);
        return order;
    }
    const std::vector<ValueKey> keys = valuesInOrder(values, ascending, pace);
    for (int i = 0; i < count; ++i)
        order[i] = keys[i].row;
    // Clusters end where the next value is strictly after the current one.
    const auto strictlyBefore = [&](double a, double b) {
        const double d = a - b;
        return ascending ? d < -tolerance : d > tolerance;
    };
    int first = 0;
    for (int i = 1; i <= count; ++i) {
        if (i < count && !strictlyBefore(keys[i - 1].value, keys[i].value))
            continue;
        if (keys[first].value != keys[i - 1].value) {
            std::vector<int> cluster(order.begin() + first, order.begin() + i);
            std::sort(cluster.begin(), cluster.end());
            selectionSort(cluster, values, ascending, tolerance, pace);
            std::copy(cluster.begin(), cluster.end(), order.begin() + first);
        }
        first = i;
    }
    return order;
}

std::vector<double> valueKeys(ReportListModel *list, int column, ReportSortKind kind,
                              SortPace &pace)
{
    const int rows = list->rowCount();
    std::vector<double> values;
    values.reserve(rows);
    for (int row = 0; row < rows && !pace.dropped(); ++row) {
        double value = 0;
        if (kind == ReportSortKind::DateTime) {
            value = reportSortDateValue(list->text(row, column));
        } else {
            // Numbers straight from their cells; any other cell by the number its text reads as.
            const ReportCell cell = list->cell(row, column);
            if (cell.kind() == ReportCell::Kind::Amount)
                value = cell.number();
            else if (cell.kind() == ReportCell::Kind::WholeNumber)
                value = static_cast<double>(cell.wholeNumber());
            else
                value = Conversions::textToNumber(cell.text());
        }
        values.push_back(value);
        pace.step();
    }
    return values;
}

} // namespace

Outcome sortReportList(ReportListModel *list, int column, const ReportSortOptions &options,
                       const std::function<bool()> &whileSorting)
{
    if (!list)
        return Outcome::failure(notReportListText);
    if (column < 0 || column > list->columnCount() - 1)
        return Outcome::failure(badColumnText);
    ReportSortKind kind = options.keyKind;
    if (kind != ReportSortKind::Text && kind != ReportSortKind::Integer &&
        kind != ReportSortKind::Number && kind != ReportSortKind::DateTime)
        return Outcome::failure(badKindText);
    if (kind == ReportSortKind::Integer)
        kind = ReportSortKind::Number;
    if (list->rowCount() < 2)
        return Outcome::success();

    SortPace pace(list, whileSorting);
    std::vector<int> order;
    if (kind == ReportSortKind::Text) {
        TextKeys keys = textKeys(list, column, options.caseSensitive, pace);
        if (!pace.dropped())
            order = orderByText(keys, options.ascending, options.stable, pace);
    } else {
        const std::vector<double> values = valueKeys(list, column, kind, pace);
        if (!pace.dropped())
            order = orderByValue(values, options.ascending,
                                 kind == ReportSortKind::Number ? numberTolerance : 0.0,
                                 options.stable, pace);
    }
    if (pace.dropped())
        return Outcome::failure(ReportSortFailure::Dropped);
    list->reorderRows(order);
    return Outcome::success();
}

ReportSortKind sortKindForColumnTitle(const QString &title)
{
    if (title == u"金额")
        return ReportSortKind::Number;
    if (title == u"记录号")
        return ReportSortKind::Integer;
    return ReportSortKind::Text;
}

double reportSortDateValue(const QString &text)
{
    const QDateTime start = Conversions::dateFromText(text.left(10));
    if (!start.isValid())
        return earliestDateValue;
    QTime time(0, 0);
    if (text.size() > 10 && text.at(10) == u' ') {
        const QString rest = text.mid(11).trimmed();
        for (const QString &format : {QStringLiteral("h:mm:ss"), QStringLiteral("h:mm")}) {
            const QTime parsed = QTime::fromString(rest, format);
            if (parsed.isValid()) {
                time = parsed;
                break;
            }
        }
    }
    // The value as the platform holds it: whole days since 1899-12-30 and the time of day as
    // a fraction added away from zero, so that 06:00 on 1899-12-29 is −1.25.
    const double days = static_cast<double>(QDate(1899, 12, 30).daysTo(start.date()));
    const double fraction = time.msecsSinceStartOfDay() / 86400000.0;
    double value = days >= 0 ? days + fraction : days - fraction;
    value = std::clamp(value, earliestDateValue, latestDateValue);
    // Turned around before 1899-12-30 so that earlier moments always give smaller values.
    if (value < 0) {
        const double whole = std::trunc(value);
        value = 2 * whole - value;
    }
    return value;
}
