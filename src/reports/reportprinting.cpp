/*
 * Adds a report window's print action and runs its print preview. The preview's drawing is a long
 * pass that keeps the window's starters disabled and stops when the window closes.
 */
#include "reports/reportprinting.h"

#include <QAction>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTableView>

#include "platform/appcontext.h"
#include "platform/dialogs.h"
#include "platform/reportlistmodel.h"
#include "platform/widgets/longpass.h"

QAction *addPrintAction(QWidget *window, QTableView *list, const std::function<void()> &print)
{
    auto *action = new QAction(QStringLiteral("打印..."), window);
    action->setObjectName(QStringLiteral("动作_打印"));
    action->setShortcut(QKeySequence::Print);
    action->setShortcutContext(Qt::WindowShortcut);
    window->addAction(action);
    list->addAction(action);
    list->setContextMenuPolicy(Qt::ActionsContextMenu);
    // Connected with the window as context, so the action stops calling print once the window is
    // destroyed.
    QObject::connect(action, &QAction::triggered, window, print);
    return action;
}

void printReport(AppContext &context, QWidget *window, const QList<QWidget *> &starters,
                 const ReportPrint::Report &report)
{
    // A pass already running for the window blocks a second one, so the call then does nothing.
    if (LongPass::runsFor(window))
        return;
    if (report.list->rowCount() > ReportPrint::maxRows) {
        context.dialogs.message(window, ReportPrint::tooLongText(report.list->rowCount()),
                                Dialogs::Icon::Warning);
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(report.title);
    QPrintPreviewDialog preview(&printer, window);
    preview.setWindowTitle(QStringLiteral("打印预览 - %1").arg(report.title));
    // exec() below runs the preview modally, so the references this handler captures stay valid
    // whenever the preview asks it to draw the pages.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, window, [&](QPrinter *pages) {
        LongPass pass(window, starters);
        const Outcome printed = ReportPrint::print(*pages, report, [&pass] { return pass.goOn(); });
        // Once the window has gone away, nothing of it may be touched, not even to release the
        // pass.
        if (pass.windowGone())
            return;
        pass.release();
        // A stop without engine text ends silently; only a failure that carries a message is
        // shown.
        if (!printed && !printed.error().isEmpty())
            context.dialogs.message(window, printed.error(), Dialogs::Icon::Error);
    });
    preview.exec();
}
