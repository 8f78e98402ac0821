#pragma once

#include "core/MapPointIndex.h"

#include <QJsonArray>
#include <QObject>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

// Answers the map page's views on a thread of its own, so that the clusters of a view over
// millions of points never hold up the window. A question carries a snapshot of the index, so
// the owner goes on adding points and changing the filter meanwhile.
//
// Only the latest question matters: one asked while another waits replaces it, and the answer
// of a question that a newer one followed is dropped, so the page never draws a view it has
// already left and the thread never works through a backlog of moves.
class MapClusterWorker : public QObject {
    Q_OBJECT
public:
    explicit MapClusterWorker(QObject* parent = nullptr);
    // Waits for the question under way, if any.
    ~MapClusterWorker() override;

    struct Question {
        double request = 0; // the asker's number, given back with the answer
        MapPointIndex::Snapshot points;
        MapPointIndex::Bounds view;
        int zoom = 0;
    };
    void ask(Question question);

signals:
    // On the owner's thread: the clusters of the latest question, as MapPointFeed::clusters
    // gives them.
    void answered(double request, const QJsonArray& numbers);

private:
    void work();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    struct Numbered {
        quint64 number = 0; // which question of this worker it is, from 1
        Question question;
    };
    std::optional<Numbered> m_waiting; // under m_mutex
    bool m_stopping = false;           // under m_mutex
    quint64 m_asked = 0;               // questions asked; read and written on the owner's thread
    std::thread m_thread;
};
