/*
 * Reads and rewrites item list files through TextFiles handles, where a handle of 0 means the open
 * failed. readItems keeps the trimmed, non-empty lines. writeItems writes the items line by line
 * and counts on close() to commit, so any failure gives the same list failure text.
 */
#include "ledger/itemlists.h"

#include "platform/textfiles.h"

namespace {

const QString listFailure = QStringLiteral("项目列表读取失败！");

} // namespace

Result<QStringList> readItems(TextFiles &files, const QString &path)
{
    const int file = files.open(path, TextFiles::Mode::Read);
    if (file == 0)
        return Result<QStringList>::failure(listFailure);
    QStringList items;
    while (!files.atEnd(file)) {
        const QString item = files.readLine(file).trimmed();
        if (!item.isEmpty())
            items.append(item);
    }
    files.close(file);
    return items;
}

Outcome writeItems(TextFiles &files, const QString &path, const QStringList &items,
                   const std::function<void()> &whileWriting)
{
    const int file = files.open(path, TextFiles::Mode::Write);
    if (file == 0)
        return Outcome::failure(listFailure);
    bool written = true;
    // The loop stops at the first line that fails, but the handle is still closed, and the result
    // needs both the writes and the commit.
    for (qsizetype i = 0; i < items.size() && written; ++i) {
        if (whileWriting)
            whileWriting();
        written = files.writeLine(file, items.at(i));
    }
    // Closing commits the new content; a failed file is dropped and the old one stays.
    const bool committed = files.close(file);
    return Outcome::of(written && committed, listFailure);
}
