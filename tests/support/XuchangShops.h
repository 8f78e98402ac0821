#pragma once

#include <QString>

#include <cmath>

// Shop n (1..23) of the simulator's 许昌市 超市 data as intake leaves it: odd shops in 魏都区,
// even ones in 禹州市; by n mod 3 a mobile number, a landline, or both.
struct XuchangShop {
    explicit XuchangShop(int n)
        : number(QStringLiteral("%1").arg(n, 2, 10, QChar(u'0'))),
          title(QStringLiteral("许昌便民超市(第") + number + QStringLiteral("店)")),
          mobile(n % 3 == 1 ? QString() : QStringLiteral("137037400") + number),
          landline(n % 3 == 0 ? QString() : QStringLiteral("0374-26500") + number),
          address((n % 2 ? QStringLiteral("许昌市魏都区七一路")
                         : QStringLiteral("许昌市禹州市药城路")) +
                  QString::number(n) + QStringLiteral("号")),
          lng(coordinate((n % 2 ? 113.8226 : 113.4885) + n * 0.001)),
          lat(coordinate((n % 2 ? 34.0253 : 34.1407) + n * 0.001)) {}

    QString number;
    QString title;
    QString mobile;
    QString landline;
    QString address;
    QString lng;
    QString lat;

private:
    // Coordinates are kept to six decimals and printed the short way, as the services do.
    static QString coordinate(double v) {
        return QString::number(std::round(v * 1e6) / 1e6, 'g', 15);
    }
};
