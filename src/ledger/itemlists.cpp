#include "ledger/itemlists.h"

#include "platform/textfiles.h"

bool readItems(TextFiles &files, const QString &path, QStringList *out)
{
    out->clear();
    const int file = files.open(path, TextFiles::Mode::Read);
    if (file == 0)
        return false;
    while (!files.atEnd(file)) {
        const QString item = files.readLine(file).trimmed();
        if (!item.isEmpty())
            out->append(item);
    }
    files.close(file);
    return true;
}

bool writeItems(TextFiles &files, const QString &path, const QStringList &items,
                const std::function<void()> &whileWriting)
{
    const int file = files.open(path, TextFiles::Mode::Write);
    if (file == 0)
        return false;
    bool written = true;
    for (qsizetype i = 0; i < items.size() && written; ++i) {
        if (whileWriting)
            whileWriting();
        written = files.writeLine(file, items.at(i));
    }
    // Closing commits the new content; a failed file is dropped and the old one stays.
    const bool committed = files.close(file);
    return written && committed;
}
