#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include "platform/clock.h"
#include "platform/skinlayer.h"

class QWidget;

// A clock that shows whatever time the test sets.
class FixedClock final : public Clock
{
public:
    QDateTime time = QDateTime(QDate(2012, 3, 9), QTime(10, 0, 0));
    QDateTime now() const override { return time; }
};

// Records every call of the skin layer with its arguments.
class RecordingSkinLayer final : public SkinLayer
{
public:
    struct Call
    {
        QString function;
        QVariantList arguments;
    };
    QList<Call> calls;

    void attachRes(const QByteArray &, int length, const QString &password, int hueShift,
                   int reserved1, int reserved2) override
    {
        calls.append({QStringLiteral("SkinH_AttachRes"),
                      {length, password, hueShift, reserved1, reserved2}});
    }
    void setTitleMenuBar(QWidget *, int a, int b, int c, int d) override
    {
        calls.append({QStringLiteral("SkinH_SetTitleMenuBar"), {a, b, c, d}});
    }
    void adjustHsv(int hueShift, int saturation, int value) override
    {
        calls.append({QStringLiteral("SkinH_AdjustHSV"), {hueShift, saturation, value}});
    }

    // The calls as text, "SkinH_AdjustHSV(-90, 0, 0)", to compare with what a test expects.
    QStringList described() const
    {
        QStringList texts;
        for (const Call &call : calls) {
            QStringList arguments;
            for (const QVariant &argument : call.arguments)
                arguments.append(argument.typeId() == QMetaType::QString
                                     ? u'"' + argument.toString() + u'"'
                                     : argument.toString());
            texts.append(call.function + u'(' + arguments.join(QStringLiteral(", ")) + u')');
        }
        return texts;
    }
    // The texts of the calls the program makes, as described() gives them.
    static QString attachRes(qsizetype length, int hueShift)
    {
        return QStringLiteral("SkinH_AttachRes(%1, \"\", %2, 0, 0)").arg(length).arg(hueShift);
    }
    static QString titleMenuBar() { return QStringLiteral("SkinH_SetTitleMenuBar(1, 22, 0, 0)"); }
    static QString adjustHsv(int hueShift)
    {
        return QStringLiteral("SkinH_AdjustHSV(%1, 0, 0)").arg(hueShift);
    }
};
