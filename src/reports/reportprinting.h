#pragma once

#include <QList>

#include <functional>

#include "export/reportprint.h"

struct AppContext;
class QAction;
class QTableView;
class QWidget;

// 打印 (Ctrl+P) of a window's report list, calling `print`: the window's own shortcut and an
// entry of the list's context menu, where there is no room for a button.
QAction *addPrintAction(QWidget *window, QTableView *list, const std::function<void()> &print);

// Shows the report in Qt's print preview, from which Qt's print dialog sends it to a printer or
// a PDF file. A list longer than ReportPrint::maxRows is refused with a message instead; while
// the preview draws, the window's `starters` stay disabled and closing the window stops it.
void printReport(AppContext &context, QWidget *window, const QList<QWidget *> &starters,
                 const ReportPrint::Report &report);
