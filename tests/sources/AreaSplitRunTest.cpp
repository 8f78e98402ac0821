#include "core/AreaCoverageTally.h"
#include "core/RunProgress.h"
#include "store/RunStore.h"
#include "support/PhoneDigits.h"
#include "support/SimRun.h"

#include <QJsonObject>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Every place of the query in the simulator against the archive: the archived phones that
// repeat, and the places missing from the archive with their coordinates.
struct Coverage {
    QStringList repeated;
    QList<QJsonObject> missing;
    qsizetype places = 0;
};

Coverage coverageOf(SimRun& f, const QString& city, const QString& keyword) {
    QHash<QString, int> archived;
    for (const CollectedRecord& r : f.core().archive().readAll())
        ++archived[phoneDigits(r.mobile + r.phone)];
    Coverage coverage;
    for (auto it = archived.cbegin(); it != archived.cend(); ++it)
        if (it.value() > 1)
            coverage.repeated << it.key();
    const QJsonArray places = f.sim.places(city, keyword).value_or(QJsonArray());
    coverage.places = places.size();
    for (const QJsonValue& place : places)
        if (!archived.contains(phoneDigits(place[u"tel"].toString())))
            coverage.missing << place.toObject();
    return coverage;
}

// True when the place lies in one of the areas the run reported at the cap.
bool inCappedArea(const QJsonObject& place, const QList<AreaCoverageTally::CappedArea>& capped) {
    return std::ranges::any_of(capped, [&](const AreaCoverageTally::CappedArea& c) {
        return c.area.contains(place[u"lng"].toDouble(), place[u"lat"].toDouble());
    });
}

void expectWholeCity(SimRun& f, const QList<AreaCoverageTally::CappedArea>& capped) {
    const Coverage coverage = coverageOf(f, u"厦门市"_s, u"餐饮"_s);
    ASSERT_EQ(coverage.places, 2400);
    EXPECT_TRUE(coverage.repeated.isEmpty()) << lines(coverage.repeated);
    for (const QJsonObject& place : coverage.missing)
        EXPECT_TRUE(inCappedArea(place, capped))
            << "missing outside the reported areas: " << place[u"name"].toString().toStdString();
}

struct SplitSource {
    SourceId id;
    const char* name;
    QString requestPath;
    int pageSize;
    // Requests at most, per page a service without a cap would need: the pieces are cut where
    // the first page's places lie (their positions read in the source's own order), so the
    // clustered city costs little more than its pages.
    double maxRequestsPerIdealPage;
};

void PrintTo(const SplitSource& s, std::ostream* os) {
    *os << s.name;
}

// A Xiamen of four spots of 600 places each, one of them a single block about a hundred metres
// across: the split run searches the city's rectangle, splits where a search reaches the cap,
// and misses places only in the areas it reports at the cap.
class AreaSplitRun : public testing::TestWithParam<SplitSource> {};

TEST_P(AreaSplitRun, EveryPlaceOnceExceptInTheAreasReportedAtTheCap) {
    SimRun f(u"none"_s, u"coverage"_s);
    f.setPace(0.01);
    f.core().panel().splitAreas = true;
    ASSERT_TRUE(f.runToEnd(GetParam().id, u"厦门市"_s, u"餐饮"_s));
    f.core().source().stopDrivers();

    const AreaCoverageTally& tally = f.core().areaCoverage();
    EXPECT_GT(tally.splitCount(), 0);
    EXPECT_EQ(f.core().progress().jobCount(), tally.searchedCount())
        << "every piece a split adds joins the run and is searched";
    expectWholeCity(f, tally.cappedAreas());
    const QString status = f.core().panel().status;
    EXPECT_TRUE(status.startsWith(u"已完成，搜索了 %1 个区域，细分 %2 个"_s
                                      .arg(tally.searchedCount())
                                      .arg(tally.splitCount())))
        << status.toStdString();
    if (tally.atCapCount() > 0) {
        EXPECT_TRUE(status.contains(u"%1 个区域达到上限，可能不完整"_s.arg(tally.atCapCount())));
    }
    qsizetype requests = 0;
    for (const QString& request : f.sim.requests()) {
        EXPECT_FALSE(request.contains(u"region("_s) || request.contains(u"\"queryType\":1"_s))
            << "a city search in a split run: " << request.toStdString();
        requests += request.startsWith(GetParam().requestPath);
    }
    const int idealPages = (2400 + GetParam().pageSize - 1) / GetParam().pageSize;
    EXPECT_LE(double(requests), GetParam().maxRequestsPerIdealPage * idealPages)
        << requests << " requests for " << idealPages << " pages";
}

INSTANTIATE_TEST_SUITE_P(
    Sources, AreaSplitRun,
    testing::Values(SplitSource{SourceId::Tencent, "Tencent", u"/ws/place/v1/search"_s, 20, 1.3},
                    SplitSource{SourceId::Tianditu, "Tianditu", u"/data/qpoi"_s, 300, 1.5}),
    [](const testing::TestParamInfo<SplitSource>& info) { return std::string(info.param.name); });

// Stopped after some quarters were queued, the run is continued from its store: the quarters not
// done are searched, and the archive ends as an uninterrupted run's.
TEST(AreaSplitResume, ContinuesWithTheQuartersNotDone) {
    SimRun f(u"none"_s, u"coverage"_s);
    f.setPace(0.01);
    f.core().panel().splitAreas = true;
    f.start(SourceId::Tencent, u"厦门市"_s, u"餐饮"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.core().progress().finishedCount() >= 6; }, 60000));
    f.core().control().stop();
    f.core().source().stopDrivers();
    QList<AreaCoverageTally::CappedArea> capped = f.core().areaCoverage().cappedAreas();

    const std::optional<StoredRun> stored = f.core().store().unfinishedRun();
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->splitAreas);
    ASSERT_FALSE(stored->unfinished.isEmpty());
    EXPECT_TRUE(std::ranges::all_of(stored->unfinished, [](const Job& job) {
        return job.area && job.depth > 0;
    })) << "only quarters are left: the city's own job was split and finished";

    f.core().panel().splitAreas = false; // the continued run takes the stored choice
    ASSERT_TRUE(f.core().control().resume());
    EXPECT_TRUE(f.core().panel().splitAreas);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.core().panel().running(); }, 120000));
    f.core().source().stopDrivers();
    capped << f.core().areaCoverage().cappedAreas();
    expectWholeCity(f, capped);
    EXPECT_FALSE(f.core().store().unfinishedRun());
}

} // namespace
