/*
 * Moves item lists between their files and the item widgets. Reading fills a combo box or a
 * ReportListModel from readItems. Writing collects the texts in display order and passes them to
 * writeOrTell, which runs writeItems inside a LongPass. Every read or write failure shows the
 * Outcome's error through context.dialogs, parented to the given window.
 */
#include "ledger/itemchoosers.h"

#include <QComboBox>

#include "ledger/itemlists.h"
#include "platform/appcontext.h"
#include "platform/dialogs.h"
#include "platform/reportlistmodel.h"
#include "platform/widgets/longpass.h"

namespace {

void showListFailure(AppContext &context, QWidget *window, const Outcome &failure)
{
    context.dialogs.message(window, failure.error(), Dialogs::Icon::Error);
}

// writeItems calls the callback as it goes, and each call runs pass.goOn. The window is touched
// only after windowGone shows that it still exists, and the pass is released before any failure
// message.
bool writeOrTell(AppContext &context, const QString &path, const QStringList &items,
                 QWidget *window, const QList<QWidget *> &passStarters)
{
    LongPass pass(window, passStarters);
    const Outcome written = writeItems(context.textFiles, path, items, [&pass] { pass.goOn(); });
    if (pass.windowGone())
        return false;
    pass.release();
    if (!written)
        showListFailure(context, window, written);
    return bool(written);
}

} // namespace

void loadItemsIntoChooser(AppContext &context, QComboBox *chooser, const QString &path,
                          QWidget *window)
{
    // Cleared before the read, so a failed read leaves an empty chooser rather than stale items.
    chooser->clear();
    const Result<QStringList> items = readItems(context.textFiles, path);
    if (!items) {
        showListFailure(context, window, items.outcome());
        return;
    }
    chooser->addItems(*items);
    // A combo box selects the first entry it receives; the list starts without a choice.
    chooser->setCurrentIndex(-1);
    if (chooser->isEditable())
        chooser->clearEditText();
}

bool loadItemsIntoEditor(AppContext &context, ReportListModel *list, const QString &path,
                         QWidget *window)
{
    // Cleared first for the same reason: a failed read leaves the list empty and returns false.
    list->clear();
    const Result<QStringList> items = readItems(context.textFiles, path);
    if (!items) {
        showListFailure(context, window, items.outcome());
        return false;
    }
    std::vector<ReportRow> rows;
    rows.reserve(items->size());
    // Each item becomes one row holding only the item's text.
    for (const QString &item : *items)
        rows.push_back({{item}, 0});
    list->appendRows(std::move(rows));
    return true;
}

bool writeItemsFromEditor(AppContext &context, const ReportListModel &list, const QString &path,
                          QWidget *window, const QList<QWidget *> &passStarters)
{
    QStringList items;
    items.reserve(list.rowCount());
    // Rows are read in model order, so the file keeps the order the list shows.
    for (int row = 0; row < list.rowCount(); ++row)
        items.append(list.text(row, 0));
    return writeOrTell(context, path, items, window, passStarters);
}

bool writeItemsFromChooser(AppContext &context, const QComboBox &chooser, const QString &path,
                           QWidget *window, const QList<QWidget *> &passStarters)
{
    QStringList items;
    items.reserve(chooser.count());
    // Entries are taken by index, so the file keeps the chooser's order.
    for (int i = 0; i < chooser.count(); ++i)
        items.append(chooser.itemText(i));
    return writeOrTell(context, path, items, window, passStarters);
}
