#include "platform/widgets/reportview.h"

#include <QHeaderView>
#include <QTableView>

#include "platform/reportlistmodel.h"

void setUpReportView(QTableView *view, const ReportListModel &model)
{
    for (int column = 0; column < model.columnCount(); ++column) {
        const int width = model.columnWidth(column);
        view->setColumnHidden(column, width <= 0);
        if (width > 0)
            view->setColumnWidth(column, width);
    }
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSortingEnabled(false); // sorting is the program's own, on header clicks
    view->setShowGrid(false);
    view->setWordWrap(false);
    view->verticalHeader()->hide();
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Compact rows, the same in every list: one line of text and a little air.
    const int rowHeight = view->fontMetrics().height() + 6;
    view->verticalHeader()->setMinimumSectionSize(rowHeight);
    view->verticalHeader()->setDefaultSectionSize(rowHeight);
    view->horizontalHeader()->setSectionsClickable(true);
    view->horizontalHeader()->setHighlightSections(false);
}
