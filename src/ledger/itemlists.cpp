#include "ledger/itemlists.h"

#include <QComboBox>

#include "platform/appcontext.h"
#include "platform/dialogs.h"
#include "platform/events.h"
#include "platform/reportlistmodel.h"
#include "platform/textfiles.h"

namespace {

// Short lists are written at once; long ones let the window repaint now and then.
constexpr int linesBetweenEvents = 1000;

void showListFailure(AppContext &context, QWidget *messageParent)
{
    context.dialogs.message(messageParent, QStringLiteral("项目列表读取失败！"),
                            Dialogs::Icon::Error);
}

bool writeOrTell(AppContext &context, const QString &path, const QStringList &items,
                 QWidget *messageParent)
{
    if (writeItems(context.textFiles, path, items))
        return true;
    showListFailure(context, messageParent);
    return false;
}

} // namespace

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

bool writeItems(TextFiles &files, const QString &path, const QStringList &items)
{
    const int file = files.open(path, TextFiles::Mode::Write);
    if (file == 0)
        return false;
    bool written = true;
    for (qsizetype i = 0; i < items.size() && written; ++i) {
        if (i > 0 && i % linesBetweenEvents == 0)
            letPendingEventsRun();
        written = files.writeLine(file, items.at(i));
    }
    // Closing commits the new content; a failed file is dropped and the old one stays.
    const bool committed = files.close(file);
    return written && committed;
}

void loadItemsIntoChooser(AppContext &context, QComboBox *chooser, const QString &path,
                          QWidget *messageParent)
{
    chooser->clear();
    QStringList items;
    if (!readItems(context.textFiles, path, &items)) {
        showListFailure(context, messageParent);
        return;
    }
    chooser->addItems(items);
    // A combo box selects the first entry it receives; the list starts without a choice.
    chooser->setCurrentIndex(-1);
    if (chooser->isEditable())
        chooser->clearEditText();
}

bool loadItemsIntoEditor(AppContext &context, ReportListModel *list, const QString &path,
                         QWidget *messageParent)
{
    list->clear();
    QStringList items;
    if (!readItems(context.textFiles, path, &items)) {
        showListFailure(context, messageParent);
        return false;
    }
    std::vector<ReportRow> rows;
    rows.reserve(items.size());
    for (const QString &item : std::as_const(items))
        rows.push_back({{item}, 0});
    list->appendRows(std::move(rows));
    return true;
}

bool writeItemsFromEditor(AppContext &context, const ReportListModel &list, const QString &path,
                          QWidget *messageParent)
{
    QStringList items;
    items.reserve(list.rowCount());
    for (int row = 0; row < list.rowCount(); ++row)
        items.append(list.text(row, 0));
    return writeOrTell(context, path, items, messageParent);
}

bool writeItemsFromChooser(AppContext &context, const QComboBox &chooser, const QString &path,
                           QWidget *messageParent)
{
    QStringList items;
    items.reserve(chooser.count());
    for (int i = 0; i < chooser.count(); ++i)
        items.append(chooser.itemText(i));
    return writeOrTell(context, path, items, messageParent);
}
