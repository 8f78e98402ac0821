#include "core/JobQueueBuilder.h"

QString jobText(const QString& city, const QString& district, const QString& keyword) {
    return city + QStringLiteral("@@@") + district + QStringLiteral("@@@") + keyword;
}

JobQueuePlan buildJobQueue(const QStringList& cities, const QStringList& keywords,
                           bool expandDistricts, const DistrictLookup& districtsOf) {
    JobQueuePlan plan;
    for (qsizetype i = 0; i < cities.size(); ++i) {
        const QString& city = cities.at(i);
        for (qsizetype j = 0; j < keywords.size(); ++j) {
            const QString keyword = keywords.at(j).trimmed();
            if (i == 0 && j == 0)
                plan.first = Job{city, QString(), keyword};
            else
                plan.queued << jobText(city.trimmed(), QString(), keyword);
            if (!expandDistricts)
                continue;
            for (const QString& district : districtsOf(city))
                plan.queued << jobText(city, district, keyword);
        }
    }
    return plan;
}
