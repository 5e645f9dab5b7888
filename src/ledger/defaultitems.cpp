/*
 * Builds the default item files as bytes: each list is joined with CR LF and encoded as GB18030.
 */
#include "ledger/defaultitems.h"

#include <QStringList>

#include "platform/gb18030.h"

namespace {

// join puts the separator only between items, so the bytes end right after the last item with no
// CR LF.
QByteArray fileBytes(const QStringList &items)
{
    return Gb18030::encode(items.join(QStringLiteral("\r\n")));
}

} // namespace

namespace DefaultItems {

// Thirty-three expense items, written in this order, which is also the order the chooser and the
// editor show them in.
QByteArray expenseFile()
{
    return fileBytes({
        QStringLiteral("早饭"),       QStringLiteral("午饭"),       QStringLiteral("晚饭"),
        QStringLiteral("买菜"),       QStringLiteral("购物"),       QStringLiteral("食品"),
        QStringLiteral("水费"),       QStringLiteral("电费"),       QStringLiteral("煤气费"),
        QStringLiteral("日常用品"),   QStringLiteral("房租"),       QStringLiteral("医疗药品费"),
        QStringLiteral("保健费"),     QStringLiteral("电话费"),     QStringLiteral("手机费"),
        QStringLiteral("上网费"),     QStringLiteral("邮寄费"),     QStringLiteral("学杂费"),
        QStringLiteral("培训费"),     QStringLiteral("书籍及音像"), QStringLiteral("订阅报章杂志"),
        QStringLiteral("外出就餐"),   QStringLiteral("旅游度假"),   QStringLiteral("娱乐费"),
        QStringLiteral("公共交通费"), QStringLiteral("汽车年检费"), QStringLiteral("养路费等"),
        QStringLiteral("汽油费"),     QStringLiteral("汽车维护费"), QStringLiteral("停车过路等"),
        QStringLiteral("父母奉养费"), QStringLiteral("礼品礼金"),   QStringLiteral("其他支出"),
    });
}

// Nine income items, in the order they are written to the file.
QByteArray incomeFile()
{
    return fileBytes({
        QStringLiteral("工资"),
        QStringLiteral("奖金"),
        QStringLiteral("补助津贴"),
        QStringLiteral("分红"),
        QStringLiteral("礼物收入"),
        QStringLiteral("亲属赠与金"),
        QStringLiteral("租赁所得"),
        QStringLiteral("公务报销"),
        QStringLiteral("其他收入"),
    });
}

} // namespace DefaultItems
