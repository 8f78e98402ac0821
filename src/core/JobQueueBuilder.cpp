/*
 * Walks the cities and then the keywords, appending jobs numbered by the list's length at each
 * append, so numbers run 0, 1, 2 without gaps.
 */
#include "core/JobQueueBuilder.h"

QList<Job> buildRunJobs(const QStringList& cities, const QStringList& keywords,
                        bool expandDistricts, const DistrictLookup& districtsOf,
                        const AreaLookup& areaOf) {
    QList<Job> jobs;
    const auto add = [&jobs](const QString& city, const QString& district,
                             const QString& keyword, std::optional<SearchArea> area = {}) {
        jobs.append(Job{city, district, keyword, int(jobs.size()), area});
    };
    for (qsizetype i = 0; i < cities.size(); ++i) {
        const QString& city = cities.at(i);
        const std::optional<SearchArea> area = areaOf ? areaOf(city) : std::nullopt;
        for (qsizetype j = 0; j < keywords.size(); ++j) {
            const QString keyword = keywords.at(j).trimmed();
            // Only job 0 keeps its city untrimmed; district jobs always pass the city as given,
            // the same text handed to districtsOf.
            add(i == 0 && j == 0 ? city : city.trimmed(), QString(), keyword, area);
            // A known rectangle already covers the city's districts, so they get no jobs of their
            // own.
            if (!expandDistricts || area)
                continue;
            for (const QString& district : districtsOf(city))
                add(city, district, keyword);
        }
    }
    return jobs;
}
