#pragma once

#include <QDialog>
#include <QPointer>
#include <QStringList>

#include <memory>

struct AppContext;
class QComboBox;
class ReportListModel;

namespace Ui {
class ItemEditorWindow;
}

// Edits one of the user's two item lists; the file changes only when the list is saved.
// Opened modally. The opener sets the editor's tag (context.tags.expenseEditor or
// incomeEditor) before creating it; the tag is reset to empty when the editor goes away.
class ItemEditorWindow final : public QDialog
{
    Q_OBJECT
public:
    enum class Kind
    {
        Expense,
        Income
    };

    ItemEditorWindow(AppContext &context, Kind kind, QWidget *parent = nullptr);
    ~ItemEditorWindow() override;

    // The opener's item chooser. After a successful save it is refilled from the saved file,
    // but only when the tag at that moment is one of this editor's opener tags
    // ("添加支出", "修改支出", "支出统计" for the expense editor; the 收入 ones for the
    // income editor). Without a chooser, or with another tag, nothing is refilled.
    void setChooserToRefill(QComboBox *chooser);

    const ReportListModel &list() const { return *m_list; }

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

    int selectedRow() const;
    void selectRow(int row);
    // The selected row when a move can change anything, else −1.
    int movableRow(bool towardTop) const;
    QString &tag() const;
    QString itemsPath() const;

    std::unique_ptr<Ui::ItemEditorWindow> m_ui;
    AppContext &m_context;
    const Kind m_kind;
    ReportListModel *m_list;
    QPointer<QComboBox> m_chooserToRefill;
    bool m_saving = false;
};
