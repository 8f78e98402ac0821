#pragma once

#include "store/Job.h"

#include <QList>
#include <QStringList>

#include <functional>

// Districts of a city entry for district jobs; empty when the city has none or is unknown.
using DistrictLookup = std::function<QStringList(const QString& cityEntry)>;

// Builds the run's jobs, numbered from 0 in run order: pairs ordered by city then keyword, each
// pair's city-level job followed by its district jobs when the source expands districts. The
// very first job keeps its city entry as typed; the other city-level jobs have it trimmed.
QList<Job> buildRunJobs(const QStringList& cities, const QStringList& keywords,
                        bool expandDistricts, const DistrictLookup& districtsOf);
