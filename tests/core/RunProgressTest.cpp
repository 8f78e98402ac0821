#include "core/RunProgress.h"
#include "support/SimRun.h"

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;

TEST(RunProgress, DurationsReadAsHoursMinutesOrSeconds) {
    const struct {
        qint64 ms;
        const char* text;
    } cases[] = {
        {0, "0秒"},
        {1, "1秒"},
        {45'000, "45秒"},
        {59'001, "1分00秒"},
        {200'000, "3分20秒"},
        {3'599'000, "59分59秒"},
        {3'720'000, "1小时02分"},
        {7'199'000, "1小时59分"},
        {36'000'000, "10小时00分"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RunProgress::durationText(c.ms), QString::fromUtf8(c.text)) << c.ms;
}

// The estimate is the pace of the jobs finished in this part of the run times the jobs left;
// jobs finished before a resumption count as finished but not towards the pace.
TEST(RunProgress, EstimateIsThePaceSoFarTimesTheJobsLeft) {
    struct Step {
        qint64 at; // the time of the finished job, from the beginning
        std::optional<qint64> remaining;
        const char* text;
    };
    const struct Case {
        const char* name;
        int jobs;
        int finishedBefore;
        QList<Step> steps;
    } cases[] = {
        {"even pace", 4, 0, {{1000, 3000, "剩余约 3秒"}, {2000, 2000, "剩余约 2秒"},
                             {3000, 1000, "剩余约 1秒"}, {4000, 0, "剩余约 0秒"}}},
        {"uneven pace, rounded", 3, 0, {{100, 200, "剩余约 1秒"}, {1001, 501, "剩余约 1秒"}}},
        {"resumed after 8 of 10", 10, 8, {{90'000, 90'000, "剩余约 1分30秒"}}},
        {"long run", 1000, 0, {{4000, 3'996'000, "剩余约 1小时06分"}}},
    };
    for (const Case& c : cases) {
        qint64 now = 500; // any fixed point
        RunProgress progress;
        progress.setTimeSource([&now] { return now; });
        progress.begin(c.jobs, c.finishedBefore);
        EXPECT_EQ(progress.remainingMs(), std::nullopt) << c.name;
        EXPECT_EQ(progress.remainingText(), u"剩余时间计算中"_s) << c.name;
        for (const Step& step : c.steps) {
            now = 500 + step.at;
            progress.jobFinished();
            now += 777; // a job under way does not move the estimate
            EXPECT_EQ(progress.remainingMs(), step.remaining) << c.name << " at " << step.at;
            EXPECT_EQ(progress.remainingText(), QString::fromUtf8(step.text)) << c.name;
        }
    }
}

// Twelve Tianditu jobs, four of them with records: the figures count every finished job once,
// in order, against the run's job count, and after each finished job the estimate is the pace
// so far times the jobs left (the progress's clock here moves one second per reading).
TEST(RunProgress, FiguresAndEstimateFollowTheFinishedJobsOfARun) {
    SimRun f;
    f.setPace(0.1);
    struct Seen {
        bool active;
        int finished;
        int jobs;
        std::optional<qint64> remaining;
        QString jobsText;
    };
    QList<Seen> seen;
    RunProgress& progress = f.core().progress();
    qint64 readings = 0;
    progress.setTimeSource([&readings] { return 1000 * readings++; });
    QObject::connect(&progress, &RunProgress::changed, [&] {
        seen.append({progress.active(), progress.finishedCount(), progress.jobCount(),
                     progress.remainingMs(), progress.jobsText()});
    });
    ASSERT_TRUE(
        f.runToEnd(SourceId::Tianditu, u"广州市\n北京市\n苏州市\n许昌市"_s, u"餐饮\n超市\n咖啡"_s));

    ASSERT_EQ(seen.size(), 14); // the start, twelve finished jobs, the end
    EXPECT_TRUE(seen.first().active);
    EXPECT_EQ(seen.first().finished, 0);
    EXPECT_EQ(seen.first().remaining, std::nullopt) << "no pace before a job has finished";
    EXPECT_EQ(seen.first().jobsText, u"任务 0/12"_s);
    EXPECT_FALSE(seen.last().active);
    EXPECT_EQ(seen.last().jobsText, u"任务 12/12"_s);
    for (int k = 1; k <= 12; ++k) {
        const Seen& s = seen.at(k);
        EXPECT_TRUE(s.active);
        EXPECT_EQ(s.jobs, 12);
        EXPECT_EQ(s.finished, k);
        // k jobs in k seconds: one second for each job left.
        EXPECT_EQ(s.remaining, 1000 * (12 - k)) << "after job " << k;
    }
    EXPECT_EQ(seen.at(12).remaining, 0);
    EXPECT_EQ(f.core().progress().remainingText(), u"剩余约 0秒"_s);
}
