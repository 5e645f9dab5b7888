#pragma once

class QTableView;
class ReportListModel;

// Sets `view` up to show `model` as a report list: column widths from the model (0-width
// columns hidden), whole-row single selection, no editing, no row numbers, compact rows.
void setUpReportView(QTableView *view, const ReportListModel &model);
