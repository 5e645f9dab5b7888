#include "platform/textfiles.h"

#include <QDir>
#include <QFile>

#include "platform/atomicfile.h"
#include "platform/gb18030.h"
#include "platform/linespan.h"

using namespace Qt::StringLiterals;

namespace {
// Lines are gathered up to this many characters before they are encoded and written.
constexpr qsizetype pieceSize = 64 * 1024;
} // namespace

struct TextFiles::File
{
    Mode mode = Mode::Read;
    // Read mode: the whole decoded text and the position of the next line.
    QString text;
    qsizetype position = 0;
    // Write mode: the lines not yet written and the file that replaces the target on close.
    QString pending;
    std::unique_ptr<AtomicFile> output;
    bool failed = false;
    bool unwritable = false; // a line held text that cannot be saved

    QString error() const
    {
        return unwritable ? u"文件 %1 保存失败：其中有无法保存的字符。"_s.arg(
                                QDir::toNativeSeparators(output->path()))
                          : output->error();
    }

    bool writePending()
    {
        failed = failed || !output->write(Gb18030::encode(pending));
        pending.clear();
        return !failed;
    }
};

TextFiles::TextFiles() = default;
TextFiles::~TextFiles() = default; // written files never closed are discarded, the old ones kept

int TextFiles::open(const QString &path, Mode mode)
{
    auto file = std::make_unique<File>();
    file->mode = mode;
    if (mode == Mode::Read) {
        QFile input(path);
        const QByteArray bytes = input.open(QIODevice::ReadOnly) ? input.readAll() : QByteArray();
        if (!input.isOpen() || input.error() != QFileDevice::NoError) {
            fail(u"无法读取文件 %1。"_s.arg(QDir::toNativeSeparators(path)));
            return 0;
        }
        // CR and LF never occur inside a GB18030 character, so the whole text decodes at once.
        file->text = Gb18030::decode(bytes);
    } else {
        file->output = std::make_unique<AtomicFile>(path);
        if (!file->output->open()) {
            fail(file->output->error());
            return 0;
        }
    }
    const int number = m_next++;
    m_files.emplace(number, std::move(file));
    return number;
}

QString TextFiles::readLine(int number)
{
    const auto found = m_files.find(number);
    if (found == m_files.end() || found->second->mode != Mode::Read)
        return {};
    File &file = *found->second;
    const LineSpan line = LineSpan::at(QStringView(file.text), file.position);
    file.position = line.next;
    return file.text.sliced(line.start, line.end - line.start);
}

bool TextFiles::writeLine(int number, const QString &line)
{
    const auto found = m_files.find(number);
    if (found == m_files.end() || found->second->mode != Mode::Write)
        return false;
    File &file = *found->second;
    if (file.failed)
        return fail(file.error());
    // GB18030 holds every character; only a broken text (a lone surrogate) has none to write,
    // and a stand-in character would change what was saved.
    if (!QStringView(line).isValidUtf16()) {
        file.failed = true;
        file.unwritable = true;
        return fail(file.error());
    }
    file.pending += line;
    file.pending += u"\r\n"_s;
    if (file.pending.size() >= pieceSize && !file.writePending())
        return fail(file.error());
    return true;
}

bool TextFiles::atEnd(int number) const
{
    const auto found = m_files.find(number);
    if (found == m_files.end() || found->second->mode != Mode::Read)
        return true;
    return found->second->position >= found->second->text.size();
}

bool TextFiles::rewind(int number)
{
    const auto found = m_files.find(number);
    if (found == m_files.end() || found->second->mode != Mode::Read)
        return false;
    found->second->position = 0;
    return true;
}

bool TextFiles::close(int number)
{
    const auto found = m_files.find(number);
    if (found == m_files.end())
        return false;
    const std::unique_ptr<File> file = std::move(found->second);
    m_files.erase(found);
    if (file->mode == Mode::Read)
        return true;
    if (!file->writePending() || !file->output->commit())
        return fail(file->error());
    return true;
}

QString TextFiles::lastError() const
{
    return m_lastError;
}

bool TextFiles::fail(const QString &error)
{
    m_lastError = error;
    return false;
}
