#pragma once

#include <QDate>

// The calendar day in Beijing (UTC+8, no daylight saving): the services' daily quotas end at
// its midnight. Tests set the day through the environment variable DOZEVEVAZA_TEST_DATE
// (yyyy-MM-dd; not an option users see), so that "today" and "tomorrow" can be tried.
class BeijingDate {
public:
    static QDate today();
};
