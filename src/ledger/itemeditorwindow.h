#pragma once

#include <QDialog>
#include <QStringList>

#include <memory>

#include "ledger/recordkind.h"

struct AppContext;
class UserSession;
class ReportListModel;

namespace Ui {
class ItemEditorWindow;
}

// Edits one of the user's two item lists; the file changes only when the list is saved.
// Opened modally. A successful save is announced through itemsSaved(), so that an opener
// with an item chooser can fill it again from the file.
class ItemEditorWindow final : public QDialog
{
    Q_OBJECT
public:
    ItemEditorWindow(AppContext &context, const UserSession &session, RecordKind kind,
                     QWidget *parent = nullptr);
    ~ItemEditorWindow() override;

    const ReportListModel &list() const { return *m_list; }

signals:
    // The list file was written; emitted before the editor closes.
    void itemsSaved();

private:
    // The toolbar's commands, each behind its named action.
    void addItem();
    void renameItem();
    void deleteItem();
    void moveToTop();
    void moveUp();
    void moveDown();
    void moveToBottom();
    void sortItems();
    void clearItems();
    void save();

    // The controls that would start a second sort or save, or change the list meanwhile.
    QList<QWidget *> passStarters() const;
    int selectedRow() const;
    void selectRow(int row);
    // The selected row when a move can change anything, else −1.
    int movableRow(bool towardTop) const;

    std::unique_ptr<Ui::ItemEditorWindow> m_ui;
    AppContext &m_context;
    const UserSession &m_session;
    const RecordKind m_kind;
    ReportListModel *m_list;
};
