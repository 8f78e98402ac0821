#pragma once

#include "sources/JobSlot.h"

#include <QStringList>

#include <functional>

// The first job of a run and the job texts to queue after it.
struct JobQueuePlan {
    Job first;
    QStringList queued;
};

// Districts of a city entry for district jobs; empty when the city has none or is unknown.
using DistrictLookup = std::function<QStringList(const QString& cityEntry)>;

// Builds the run's jobs: pairs ordered by city then keyword, each pair's city-level job (the
// very first pair's is the current job instead) followed by its district jobs when the source
// expands districts.
JobQueuePlan buildJobQueue(const QStringList& cities, const QStringList& keywords,
                           bool expandDistricts, const DistrictLookup& districtsOf);

QString jobText(const QString& city, const QString& district, const QString& keyword);
