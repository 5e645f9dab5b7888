#include "username.h"

QString userNameProblem(const QString &name)
{
    static const QString forbidden = QStringLiteral("\\/:*?\"<>|");
    bool onlyDots = true;
    for (const QChar c : name) {
        if (forbidden.contains(c) || c.unicode() < 0x20 || c.unicode() == 0x7f)
            return QStringLiteral("用户名不能包含 \\ / : * ? \" < > | 或控制字符！");
        if (c != QLatin1Char('.'))
            onlyDots = false;
    }
    if (onlyDots)
        return QStringLiteral("用户名不能只由“.”组成！");
    return {};
}
