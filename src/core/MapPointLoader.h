#pragma once

#include "core/MapPointFeed.h"
#include "store/MapPointReader.h"

#include <QJsonObject>
#include <QObject>
#include <QString>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

// Reads the archive into the map's point index on a thread of its own, so that neither the
// reading, the converting and sorting of a page nor a filter's pass over millions of points
// ever holds up the window. The owner asks (readNew, setFilter) and hears what came of it
// through `changed`: now and then while a pass reads, after a filter is applied, and when
// everything asked is done. Each state carries a snapshot of the points, which views are
// answered from.
//
// A pass reads every row stored since the last pass; one asked while another reads runs after
// it. A filter asked during a pass is applied between two pages, without waiting for its end.
class MapPointLoader : public QObject {
    Q_OBJECT
public:
    // Opens the archive: one connection for the loader's thread, one for the record texts asked
    // on the owner's thread. Raises DbError when it cannot be opened.
    explicit MapPointLoader(const QString& databaseFile, QObject* parent = nullptr);
    // Stops the pass under way between two pages and waits for the thread.
    ~MapPointLoader() override;

    void readNew();
    void setFilter(const MapPointFeed::Filter& filter);

    struct State {
        MapPointIndex::Snapshot points; // as the filter counts them
        qint64 pointCount = 0;
        qint64 unplacedCount = 0;
        std::optional<MapPointIndex::Bounds> bounds;
        // Source labels and keywords first read since the state before.
        MapPointFeed::Values newValues;
        // The records were cleared since the state before: the points, the filter's choices
        // and the values went with them.
        bool cleared = false;
        // How many setFilter calls the points follow, and how many readNew calls were read.
        quint64 filterNumber = 0;
        quint64 passNumber = 0;
        // Nothing was reading or waiting when this state was made.
        bool settled = false;
        // The database failed; the pass ended there. The next readNew tries again.
        QString failure;
    };
    // The latest state heard, on the owner's thread (no points before the first).
    const State& state() const { return m_state; }
    // Everything asked so far is in state().
    bool settled() const {
        return m_state.settled && m_state.passNumber == m_passesAsked &&
               m_state.filterNumber == m_filtersAsked;
    }

    // See MapPointFeed::details; on the owner's thread.
    QJsonObject details(qint64 id);

    static constexpr int kPageSize = 2000;
    // While a pass reads, the owner hears of it at most this often.
    static constexpr int kUpdateMs = 250;

signals:
    // On the owner's thread, in the order the states were made; state() is this one.
    void changed(const MapPointLoader::State& state);

private:
    struct Orders {
        std::optional<MapPointFeed::Filter> filter;
        quint64 filterNumber = 0;
        bool pass = false;
        quint64 passNumber = 0;
    };
    void work();
    // Under the lock: takes what was asked (a pass only when takePass).
    Orders takeOrders(bool takePass);
    void apply(const Orders& orders);
    void readPass();
    void publish(bool final);
    bool stopping();

    MapPointFeed m_feed;            // used on the loader's thread only
    MapPointReader m_detailsReader; // used on the owner's thread only

    std::mutex m_mutex;
    std::condition_variable m_wake;
    // Under m_mutex:
    bool m_stopping = false;
    bool m_passWanted = false;
    std::optional<MapPointFeed::Filter> m_filterWanted;
    quint64 m_passesAskedShared = 0;
    quint64 m_filtersAskedShared = 0;

    // The loader's thread's own:
    quint64 m_passNumber = 0;   // the readNew calls the pass under way (or the last) covers
    quint64 m_filterNumber = 0; // the setFilter calls the points follow
    bool m_clearedSincePublish = false;
    QString m_failure;

    // The owner's thread's own:
    quint64 m_passesAsked = 0;
    quint64 m_filtersAsked = 0;
    State m_state;

    std::thread m_thread;
};
