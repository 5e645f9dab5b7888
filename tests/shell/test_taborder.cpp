// The keyboard walks every window in the order its controls are laid out in the window's
// description: Tab from each control reaches the next one, and from the last the first again.
#include <QApplication>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include "controlchecks.h"
#include "guitestmain.h"
#include "programwindows.h"

using namespace Qt::StringLiterals;

namespace {

// The named control that holds the keyboard focus: the focus may sit in a part of it, such
// as the edit line of a date box or the bar of a tab control.
QString focusedControl(const QWidget *window)
{
    for (const QWidget *widget = QApplication::focusWidget(); widget && widget != window;
         widget = widget->parentWidget()) {
        if (!widget->objectName().isEmpty() && !widget->objectName().startsWith(u"qt_"_s))
            return widget->objectName();
    }
    return {};
}

// The controls Tab reaches in each window, in order; a variant's order is its form's.
const QHash<QString, QStringList> &orders()
{
    // The add-record and modify-record windows share their inputs.
    const QStringList recordInputs = {u"日期框"_s,        u"组合框_项目"_s, u"按钮_保存项目"_s,
                                      u"按钮_编辑项目"_s, u"编辑框_金额"_s, u"编辑框_备注"_s};
    static const QHash<QString, QStringList> all = {
        {u"loginwindow.ui"_s,
         {u"组合框_用户名"_s, u"编辑框_密码"_s, u"按钮_用户"_s, u"按钮_登陆"_s, u"按钮_取消"_s}},
        {u"usermanagementwindow.ui"_s,
         {u"选择夹1"_s, u"编辑框_新_用户"_s, u"编辑框_新_密1"_s, u"编辑框_新_密2"_s, u"按钮_确定"_s,
          u"按钮_取消"_s}},
        {u"mainwindow.ui"_s, {u"超级链接框2"_s, u"超级链接框1"_s}},
        {u"itemeditorwindow.ui"_s, {u"超级列表框1"_s, u"按钮1"_s, u"按钮2"_s}},
        {u"modifyrecordwindow.ui"_s,
         recordInputs + QStringList{u"按钮_删除"_s, u"按钮_修改"_s, u"按钮_取消"_s}},
        {u"settingswindow.ui"_s,
         {u"组合框_背景"_s, u"按钮_选择"_s, u"组合框_皮肤"_s, u"滑块条1"_s, u"按钮_默认"_s,
          u"选择框_用户"_s, u"编辑框_修_旧密码"_s, u"编辑框_修_新密码1"_s, u"编辑框_修_新密码2"_s,
          u"数值框_自动备份"_s, u"按钮1"_s, u"按钮2"_s}},
        {u"addrecordwindow.ui"_s, recordInputs + QStringList{u"选择框1"_s, u"按钮1"_s, u"按钮2"_s}},
        {u"querywindow.ui"_s,
         {u"选择框1"_s, u"日期框_查询_开始"_s, u"日期框_查询_结束"_s, u"单选框1"_s, u"单选框2"_s,
          u"组合框_项目"_s, u"按钮_编辑项目"_s, u"单选框3"_s, u"组合框_字段"_s,
          u"编辑框_查询内容"_s, u"单选框4"_s, u"按钮_导出Excel"_s, u"按钮_导出CSV1"_s,
          u"按钮_查询"_s, u"超级列表框1"_s}},
        {u"statisticswindow.ui"_s,
         {u"日期框_查询_结束"_s, u"编辑框_数量"_s, u"组合框_查询方式"_s, u"按钮_导出Excel"_s,
          u"按钮_统计"_s, u"超级列表框_统计"_s, u"按钮_图表"_s}},
        {u"importwindow.ui"_s,
         {u"编辑框_文件"_s, u"按钮_选择文件"_s, u"选择框_标题行"_s, u"超级列表框_预览"_s,
          u"组合框_日期"_s, u"组合框_类别"_s, u"组合框_项目"_s, u"组合框_金额"_s, u"组合框_备注"_s,
          u"按钮_检查"_s, u"列表框_问题"_s, u"选择框_保留重复"_s, u"按钮_导入"_s, u"按钮_停止"_s,
          u"按钮_关闭"_s}},
        {u"splashwindow.ui"_s, {}},
        {u"aboutwindow.ui"_s,
         {u"版权文本框"_s, u"超级链接框_1"_s, u"超级链接框_4"_s, u"超级链接框"_s}},
    };
    return all;
}

// The controls Tab reaches from the first of `expected` until it is back there, each named
// once. A control may keep Tab for its own parts (the year, month and day of a date box, the
// link in a label) before passing it on, but no more than a date box has.
QStringList walk(QWidget *window, const QStringList &expected)
{
    const int mostParts = 3;
    control(window, expected.constFirst())->setFocus(Qt::TabFocusReason);
    QStringList reached{focusedControl(window)};
    int parts = 1;
    for (qsizetype press = 0; press < 3 * mostParts * expected.size(); ++press) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        const QString now = focusedControl(window);
        if (now == reached.constLast()) {
            if (++parts > mostParts)
                return reached + QStringList{now + u" keeps Tab"_s};
            continue;
        }
        parts = 1;
        reached.append(now);
        if (now == expected.constFirst())
            break;
    }
    return reached;
}

} // namespace

class TabOrderTest : public QObject
{
    Q_OBJECT
private slots:
    void everyWindowIsListed()
    {
        for (const Window &window : windows())
            QVERIFY2(orders().contains(window.form), qPrintable(window.form));
    }

    // Every control takes part, also those a window enables only later.
    void tabFollowsTheLayout_data()
    {
        QTest::addColumn<int>("window");
        QTest::addColumn<int>("page");
        for (int index = 0; index < windows().size(); ++index) {
            const QString name = rowName(windows()[index]);
            QTest::newRow(qUtf8Printable(name)) << index << -1;
        }
        // The tab pages of the user management window, each with the bar and buttons.
        const auto users = std::find_if(windows().cbegin(), windows().cend(), [](const Window &w) {
            return w.form == u"usermanagementwindow.ui"_s;
        });
        for (int page : {1, 2})
            QTest::newRow(qUtf8Printable(u"usermanagementwindow.ui page %1"_s.arg(page + 1)))
                << int(users - windows().cbegin()) << page;
    }

    void tabFollowsTheLayout()
    {
        QFETCH(int, window);
        QFETCH(int, page);
        Program program;
        QWidget *built = windows()[window].make(program);
        QStringList expected = orders().value(windows()[window].form);
        if (page >= 0) {
            control<QTabWidget>(built, u"选择夹1"_s)->setCurrentIndex(page);
            const QStringList pages[] = {
                {},
                {u"组合框_修_用户"_s, u"编辑框_修_旧密码"_s, u"编辑框_修_新密码1"_s,
                 u"编辑框_修_新密码2"_s},
                {u"组合框_删_用户"_s, u"编辑框_删_密"_s},
            };
            expected = QStringList{u"选择夹1"_s} + pages[page] +
                       QStringList{u"按钮_确定"_s, u"按钮_取消"_s};
        }
        for (QWidget *widget : built->findChildren<QWidget *>())
            widget->setEnabled(true);
        // A group of radio buttons is one stop, where its first button stands; the arrow keys
        // move within the group.
        bool inGroup = false;
        expected.removeIf([built, &inGroup](const QString &name) {
            const bool radio = built->findChild<QRadioButton *>(name) != nullptr;
            const bool later = radio && inGroup;
            inGroup = inGroup || radio;
            return later;
        });
        built->show();
        QVERIFY(QTest::qWaitForWindowActive(built));
        if (expected.isEmpty()) {
            QVERIFY(QApplication::focusWidget() == nullptr || focusedControl(built).isEmpty());
            return;
        }
        const QStringList reached = walk(built, expected);
        expected.append(expected.constFirst());
        QVERIFY2(reached == expected,
                 qUtf8Printable(u"Tab reaches "_s + reached.join(u" → "_s) + u"\n instead of "_s +
                                expected.join(u" → "_s)));
    }
};

ORDANU_GUI_TEST_MAIN(TabOrderTest)
#include "test_taborder.moc"
