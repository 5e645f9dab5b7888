/*
 * Loads a text file whole within a size bound, decodes it by trying a byte order mark, then strict
 * UTF-8, then GB18030, and picks the field separator by splitting the first records with each
 * candidate. load checks the path and size and reads at most one byte past the bound; only then
 * does it hand the bytes to setBytes. setBytes is the only place that changes the text, encoding
 * and separator, so a failed load leaves the file held before as it was. firstRecords reads from
 * the start of the stored text each time, with a fresh CsvReader.
 */
#include "import/csvfile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <array>

#include "import/csvreader.h"
#include "platform/gb18030.h"

using namespace Qt::StringLiterals;

namespace {

// The order of the candidates breaks ties in findSeparator, and the first one is the fallback.
constexpr std::array<QChar, 3> separators = {u',', u';', u'\t'};
// The records looked at to find the separator.
constexpr int sampleRecords = 20;

} // namespace

Outcome CsvFile::load(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return Outcome::failure(u"“%1”不是可以读取的文件"_s.arg(path));
    if (info.size() > largestFile)
        return Outcome::failure(
            u"“%1”太大，只能导入 %2 MB 以内的文件"_s.arg(path).arg(largestFile >> 20));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Outcome::failure(u"“%1”无法读取：%2"_s.arg(path, file.errorString()));
    // The size may have changed since it was looked at: read no more than the bound.
    const QByteArray bytes = file.read(largestFile + 1);
    if (file.error() != QFileDevice::NoError)
        return Outcome::failure(u"“%1”无法读取：%2"_s.arg(path, file.errorString()));
    if (bytes.size() > largestFile)
        return Outcome::failure(
            u"“%1”太大，只能导入 %2 MB 以内的文件"_s.arg(path).arg(largestFile >> 20));
    setBytes(bytes);
    return Outcome::success();
}

void CsvFile::setBytes(QByteArrayView bytes)
{
    // decode sets m_encoding, and the separator is looked for in the decoded text, not in the
    // bytes.
    m_text = decode(bytes, &m_encoding);
    m_separator = findSeparator(m_text);
}

QString CsvFile::encodingName() const
{
    switch (m_encoding) {
    case Encoding::Utf8:
        return u"UTF-8"_s;
    case Encoding::Utf8WithBom:
        return u"UTF-8（带 BOM）"_s;
    case Encoding::Gb18030:
        break;
    }
    // Gb18030 breaks out of the switch to reach this return, as does any value the switch does not
    // name.
    return u"GB18030"_s;
}

QString CsvFile::separatorName() const
{
    if (m_separator == u';')
        return u"分号"_s;
    if (m_separator == u'\t')
        return u"制表符"_s;
    return u"逗号"_s;
}

std::vector<QStringList> CsvFile::firstRecords(int count) const
{
    std::vector<QStringList> records;
    CsvReader reader(m_text, m_separator);
    // A count of zero or less gives no records; the reader's views last only until its next call,
    // so each field is copied into a QString.
    while (int(records.size()) < count && reader.next()) {
        QStringList &fields = records.emplace_back();
        for (const QStringView field : reader.fields())
            fields.append(field.toString());
    }
    return records;
}

QString CsvFile::decode(QByteArrayView bytes, Encoding *encoding)
{
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        *encoding = Encoding::Utf8WithBom;
        return QString::fromUtf8(bytes.sliced(3));
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // A stateless decoder takes all the bytes in one call; any invalid sequence, such as most GBK
    // text, sets hasError and sends the bytes to GB18030.
    QString text = utf8.decode(bytes);
    if (!utf8.hasError()) {
        *encoding = Encoding::Utf8;
        return text;
    }
    *encoding = Encoding::Gb18030;
    return Gb18030::decode(bytes);
}

QChar CsvFile::findSeparator(QStringView text)
{
    struct Counts
    {
        QChar separator;
        qsizetype least = 0;
        qsizetype most = 0;
    };
    std::array<Counts, separators.size()> found;
    for (std::size_t candidate = 0; candidate < separators.size(); ++candidate) {
        Counts &counts = found[candidate];
        counts.separator = separators[candidate];
        CsvReader reader(text, counts.separator);
        for (int record = 0; record < sampleRecords && reader.next(); ++record) {
            const qsizetype fields = qsizetype(reader.fields().size());
            // least starts from the first record and can only shrink, most can only grow: "a,b\nc"
            // split on ',' gives 2 then 1 fields, so least 1 and most 2, a ragged split.
            counts.least = record == 0 ? fields : std::min(counts.least, fields);
            counts.most = std::max(counts.most, fields);
        }
    }
    // Every record split alike beats a ragged split; more fields beat fewer; the order of
    // `separators` breaks a tie.
    const auto rank = [](const Counts &counts) {
        // A candidate that never splits a record has least and most equal to 1 and is not even, so
        // its rank is (false, 1).
        const bool even = counts.least == counts.most && counts.least > 1;
        return std::pair(even, even ? counts.least : counts.most);
    };
    const auto best =
        std::max_element(found.begin(), found.end(),
                         [&](const Counts &a, const Counts &b) { return rank(a) < rank(b); });
    // For "a;b\nc;d", ',' and tab rank (false, 1) and ';' ranks (true, 2), so ';' wins;
    // max_element keeps the first of equal ranks. Empty text ranks every candidate (false, 0), and
    // when no candidate gives more than one field, ',' is returned.
    return rank(*best).second > 1 ? best->separator : separators[0];
}
