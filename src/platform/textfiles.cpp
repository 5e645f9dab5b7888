#include "textfiles.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {
constexpr const char *encodingName = "GB18030";
}

struct TextFiles::File
{
    Mode mode = Mode::Read;
    // Read mode: the whole decoded text and the position of the next line.
    QString text;
    qsizetype position = 0;
    // Write mode: the temporary file that replaces the target on close.
    std::unique_ptr<QSaveFile> output;
    std::unique_ptr<QStringEncoder> encoder;
    bool failed = false;
};

TextFiles::TextFiles() = default;
TextFiles::~TextFiles() = default; // written files never closed are discarded, the old ones kept

int TextFiles::open(const QString &path, Mode mode)
{
    auto file = std::make_unique<File>();
    file->mode = mode;
    if (mode == Mode::Read) {
        QStringDecoder decoder(encodingName);
        if (!decoder.isValid())
            return 0;
        QFile input(path);
        if (!input.open(QIODevice::ReadOnly))
            return 0;
        const QByteArray bytes = input.readAll();
        if (input.error() != QFileDevice::NoError)
            return 0;
        // CR and LF never occur inside a GB18030 character, so the whole text decodes at once.
        file->text = decoder.decode(bytes);
    } else {
        file->encoder = std::make_unique<QStringEncoder>(encodingName);
        if (!file->encoder->isValid())
            return 0;
        file->output = std::make_unique<QSaveFile>(path);
        if (!file->output->open(QIODevice::WriteOnly))
            return 0;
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
    const QString &text = file.text;
    const qsizetype start = file.position;
    qsizetype end = start;
    while (end < text.size() && text.at(end) != u'\r' && text.at(end) != u'\n')
        ++end;
    qsizetype next = end;
    if (next < text.size()) {
        // CR LF, LF or a lone CR ends the line.
        if (text.at(next) == u'\r' && next + 1 < text.size() && text.at(next + 1) == u'\n')
            next += 2;
        else
            next += 1;
    }
    file.position = next;
    return text.sliced(start, end - start);
}

bool TextFiles::writeLine(int number, const QString &line)
{
    const auto found = m_files.find(number);
    if (found == m_files.end() || found->second->mode != Mode::Write)
        return false;
    File &file = *found->second;
    if (file.failed)
        return false;
    const QByteArray bytes = file.encoder->encode(line + QStringLiteral("\r\n"));
    // Text that cannot be encoded (a lone surrogate) would be written as a stand-in character.
    if (file.encoder->hasError() || file.output->write(bytes) != bytes.size())
        file.failed = true;
    return !file.failed;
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
    if (file->failed) {
        file->output->cancelWriting();
        return false;
    }
    return file->output->commit();
}
