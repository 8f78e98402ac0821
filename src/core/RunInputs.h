#pragma once

#include <QStringList>

// The parsed input of a run: its cities and keywords and the exclusion words of its filters.
struct RunInputs {
    QStringList cityList;
    QStringList keywordList;
    QStringList excludeTitleWords;
    QStringList excludeAddressWords;
};
