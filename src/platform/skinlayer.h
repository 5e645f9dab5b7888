#pragma once

#include <QByteArray>
#include <QString>

class QWidget;

// The three calls that theme the program's windows. Tests record them.
class SkinLayer
{
public:
    virtual ~SkinLayer() = default;
    virtual void attachRes(const QByteArray &resource, int length, const QString &password,
                           int hueShift, int reserved1, int reserved2) = 0;
    virtual void setTitleMenuBar(QWidget *mainWindow, int a, int b, int c, int d) = 0;
    virtual void adjustHsv(int hueShift, int saturation, int value) = 0;
};
