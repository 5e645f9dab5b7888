#include "users/username.h"

#include <QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The device names Windows keeps for itself, in any letter case, also with an extension
// ("con.txt") or with blanks before one.
bool isDeviceName(const QString &name)
{
    static const QRegularExpression device(
        u"^(CON|PRN|AUX|NUL|COM[1-9¹²³]|LPT[1-9¹²³]) *(\\..*)?$"_s,
        QRegularExpression::CaseInsensitiveOption);
    return device.match(name).hasMatch();
}

} // namespace

QString userNameProblem(const QString &name)
{
    static const QString forbidden = u"\\/:*?\"<>|"_s;
    const bool forbiddenCharacter = std::any_of(name.begin(), name.end(), [](QChar c) {
        return forbidden.contains(c) || c.unicode() < 0x20 || c.unicode() == 0x7f;
    });
    // A name ending in a dot or a blank (also one made only of dots) loses that end as a
    // file name on Windows.
    if (name.isEmpty() || forbiddenCharacter || name.endsWith(u'.') || name.endsWith(u' ') ||
        isDeviceName(name))
        return u"该用户名不能用作文件名！用户名不能包含 \\ / : * ? \" < > | 或控制字符，"
               "不能以“.”或空格结尾，也不能是 CON、PRN、AUX、NUL、COM1～COM9、LPT1～LPT9 "
               "这类设备名。"_s;
    return {};
}
