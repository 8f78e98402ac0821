#include "common/BeijingDate.h"

#include <QDateTime>
#include <QtGlobal>

QDate BeijingDate::today() {
    // A valid yyyy-MM-dd value in DOZEVEVAZA_TEST_DATE wins; an unparsable value falls back to the
    // clock.
    const QDate testDay =
        QDate::fromString(qEnvironmentVariable("DOZEVEVAZA_TEST_DATE"), Qt::ISODate);
    if (testDay.isValid())
        return testDay;
    // Beijing keeps UTC+8 all year.
    return QDateTime::currentDateTimeUtc().addSecs(8 * 3600).date();
}
