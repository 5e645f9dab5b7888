#pragma once

#include <QList>
#include <QString>

struct AppContext;
class QComboBox;
class QWidget;
class ReportListModel;

// The item lists in the windows: the item choosers and the item editor's list. Each shows
// "项目列表读取失败！" through context.dialogs, parented to `window`, when the file cannot be
// read or written.

// Empties the chooser and fills it with the file's items; leaves no entry selected (and an
// editable chooser without text): the caller decides what to select.
void loadItemsIntoChooser(AppContext &context, QComboBox *chooser, const QString &path,
                          QWidget *window);
// Empties the list and appends one row per item.
bool loadItemsIntoEditor(AppContext &context, ReportListModel *list, const QString &path,
                         QWidget *window);

// The writes below run as a long pass of `window`, with `passStarters` disabled. False when the
// file was not written (a message said so) or the window went away meanwhile: nothing of it
// may be touched then.

// The texts of column 0, first row to last.
bool writeItemsFromEditor(AppContext &context, const ReportListModel &list, const QString &path,
                          QWidget *window, const QList<QWidget *> &passStarters = {});
// The chooser's entries, first to last.
bool writeItemsFromChooser(AppContext &context, const QComboBox &chooser, const QString &path,
                           QWidget *window, const QList<QWidget *> &passStarters = {});
