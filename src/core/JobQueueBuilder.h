#pragma once

#include "store/Job.h"

#include <QList>
#include <QStringList>

#include <functional>
#include <optional>

// Districts of a city entry for district jobs; empty when the city has none or is unknown.
using DistrictLookup = std::function<QStringList(const QString& cityEntry)>;

// The rectangle of a city entry for a run that searches areas; nothing when it is unknown.
using AreaLookup = std::function<std::optional<SearchArea>(const QString& cityEntry)>;

// Builds the run's jobs, numbered from 0 in run order: pairs ordered by city then keyword, each
// pair's city-level job followed by its district jobs when the source expands districts. The
// very first job keeps its city entry as typed; the other city-level jobs have it trimmed.
// With areaOf (a run that splits areas) a city whose rectangle is known is one job over that
// rectangle, its districts lying inside it; a city without one is queued as without areaOf.
QList<Job> buildRunJobs(const QStringList& cities, const QStringList& keywords,
                        bool expandDistricts, const DistrictLookup& districtsOf,
                        const AreaLookup& areaOf = {});
