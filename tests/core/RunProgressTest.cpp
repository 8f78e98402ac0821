#include "core/RunProgress.h"
#include "support/SimRun.h"

#include <QElapsedTimer>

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

// Twelve Tianditu jobs, four of them with records: the figures count every finished job once,
// in order, against the run's job count, and the estimate left after each finished job is
// compared with the time the run really still took.
TEST(RunProgress, FiguresAndEstimateFollowTheFinishedJobsOfARun) {
    SimRun f;
    f.setPace(0.1);
    struct Seen {
        bool active;
        int finished;
        int jobs;
        std::optional<qint64> remaining;
        qint64 at;
        QString jobsText;
    };
    QList<Seen> seen;
    QElapsedTimer clock;
    clock.start();
    RunProgress& progress = f.core().progress();
    QObject::connect(&progress, &RunProgress::changed, [&] {
        seen.append({progress.active(), progress.finishedCount(), progress.jobCount(),
                     progress.remainingMs(), clock.elapsed(), progress.jobsText()});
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
    const qint64 lastFinish = seen.at(12).at;
    for (int k = 1; k <= 12; ++k) {
        const Seen& s = seen.at(k);
        EXPECT_TRUE(s.active);
        EXPECT_EQ(s.jobs, 12);
        EXPECT_EQ(s.finished, k);
        ASSERT_TRUE(s.remaining.has_value()) << k;
        const qint64 real = lastFinish - s.at;
        // The pace of the finished jobs times the jobs left: from the half-way point on, the
        // estimate stays within a sensible range of what was still to come.
        if (k >= 6 && k < 12) {
            EXPECT_GT(*s.remaining, real / 3) << "after job " << k << ", real " << real;
            EXPECT_LT(*s.remaining, real * 3 + 200) << "after job " << k << ", real " << real;
        }
    }
    EXPECT_EQ(seen.at(12).remaining, 0);
    EXPECT_EQ(f.core().progress().remainingText(), u"剩余约 0秒"_s);
}
