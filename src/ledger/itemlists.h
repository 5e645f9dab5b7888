#pragma once

#include <QString>
#include <QStringList>

struct AppContext;
class QComboBox;
class QWidget;
class ReportListModel;
class TextFiles;

// Item list files: one item per line, GB18030, CR LF after every line.

// The items of the file in file order, each without blanks at its ends; empty lines are
// skipped. False (and `out` empty) when the file cannot be read.
bool readItems(TextFiles &files, const QString &path, QStringList *out);
// Replaces the file with the items, one per line. The old content stays when anything fails.
bool writeItems(TextFiles &files, const QString &path, const QStringList &items);

// The window helpers below show "项目列表读取失败！" through context.dialogs when the file
// cannot be read or written.

// Empties the chooser and fills it with the file's items; leaves no entry selected (and an
// editable chooser without text): the caller decides what to select.
void loadItemsIntoChooser(AppContext &context, QComboBox *chooser, const QString &path,
                          QWidget *messageParent);
// Empties the list and appends one row per item.
bool loadItemsIntoEditor(AppContext &context, ReportListModel *list, const QString &path,
                         QWidget *messageParent);
// The texts of column 0, first row to last.
bool writeItemsFromEditor(AppContext &context, const ReportListModel &list, const QString &path,
                          QWidget *messageParent);
// The chooser's entries, first to last.
bool writeItemsFromChooser(AppContext &context, const QComboBox &chooser, const QString &path,
                           QWidget *messageParent);
