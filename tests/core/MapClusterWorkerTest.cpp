// Views answered on the worker's thread: the answer is the one the index gives, only the latest
// of several questions is answered, and points added while a question is worked on leave its
// answer as it was asked.
#include "core/MapClusterWorker.h"
#include "core/MapPointFeed.h"

#include "browser/EventLoopWait.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

const MapPointIndex::Bounds kWorld{-85, -180, 85, 180};

std::vector<MapPointIndex::Entry> grid(qint64 firstId, int count, double lng) {
    std::vector<MapPointIndex::Entry> points;
    for (int i = 0; i < count; ++i)
        points.push_back({firstId + i, {lng + (i % 100) * 0.01, 30 + (i / 100) * 0.01}, 0});
    return points;
}

double counted(const QJsonArray& numbers) {
    double sum = 0;
    for (qsizetype i = 2; i < numbers.size(); i += 4)
        sum += numbers.at(i).toDouble();
    return sum;
}

struct Answer {
    double request;
    QJsonArray numbers;
};

class MapClusterWorkerTest : public ::testing::Test {
protected:
    MapClusterWorkerTest() {
        QObject::connect(&worker, &MapClusterWorker::answered,
                         [this](double request, const QJsonArray& numbers) {
                             answers.push_back({request, numbers});
                         });
    }

    MapPointIndex index;
    MapClusterWorker worker;
    std::vector<Answer> answers;
};

} // namespace

TEST_F(MapClusterWorkerTest, AnswersTheLatestQuestionAsTheIndexWouldAndDropsTheOthers) {
    index.add(grid(1, 20000, 110));
    const MapPointIndex::Bounds near{29.9, 109.9, 30.5, 110.5};
    worker.ask({1, index.snapshot(), kWorld, 3});
    worker.ask({2, index.snapshot(), kWorld, 8});
    worker.ask({3, index.snapshot(), near, 11});
    // The thread answers in the order asked, so an answer of an earlier question would have
    // come before this one.
    ASSERT_TRUE(waitUntil([&] { return !answers.empty(); }, 10000));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].request, 3);
    EXPECT_EQ(answers[0].numbers, MapPointFeed::clusterNumbers(index.snapshot(), near, 11));

    // A question after the answer is answered in its turn.
    worker.ask({4, index.snapshot(), kWorld, 2});
    ASSERT_TRUE(waitUntil([&] { return answers.size() == 2; }, 10000));
    EXPECT_EQ(answers[1].request, 4);
    EXPECT_EQ(counted(answers[1].numbers), 20000);
}

// The owner adds batches (and merges runs) and changes the filter while the thread reads the
// snapshot of each question.
TEST_F(MapClusterWorkerTest, PointsAddedMeanwhileLeaveAnAnswerAsItWasAsked) {
    qint64 nextId = 1;
    for (int round = 0; round < 30; ++round) {
        index.add(grid(nextId, 3000, 100 + round % 5));
        nextId += 3000;
        const qint64 atAsking = index.size();
        worker.ask({double(round), index.snapshot(), kWorld, 3 + round % 10});
        index.add(grid(nextId, 3000, 100 + round % 5));
        nextId += 3000;
        index.setFilter(round % 2 ? std::optional(std::vector<bool>{}) : std::nullopt);
        ASSERT_TRUE(waitUntil([&] { return answers.size() == std::size_t(round + 1); }, 10000));
        EXPECT_EQ(counted(answers.back().numbers), double(atAsking)) << "round " << round;
        index.setFilter(std::nullopt);
    }
}
