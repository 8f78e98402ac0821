/*
 * Runs reading and filtering of map points on a worker thread, while the owner's thread only
 * records requests and receives finished states. readNew and setFilter bump owner-side counters,
 * copy them with the wanted work into fields guarded by m_mutex, and wake the worker. work() waits
 * for a request, takes it as Orders, applies it, runs readPass when a pass was asked, and calls
 * publish. publish builds a State on the worker and queues it to this object's thread, where
 * m_state is replaced and changed is emitted. The call numbers carried by each State let settled()
 * tell whether every request made so far is reflected.
 */
#include "core/MapPointLoader.h"

#include "common/VectorRegisters.h"
#include "store/DbError.h"

#include <QElapsedTimer>

#include <utility>

// m_thread is the last member, so the feed, the reader, the mutex and the flags all exist before
// work() starts running.
MapPointLoader::MapPointLoader(const QString& databaseFile, QObject* parent)
    : QObject(parent), m_feed(databaseFile), m_detailsReader(databaseFile),
      m_thread([this] { work(); }) {}

MapPointLoader::~MapPointLoader() {
    {
        const std::lock_guard lock(m_mutex);
        // The flag is set under the lock so the wait predicate in work() cannot miss it. The
        // worker then leaves at its wait, between two pages, or after the pass, and join()
        // returns.
        m_stopping = true;
    }
    m_wake.notify_one();
    m_thread.join();
    // A state the thread posted meanwhile goes with this object's posted events.
}

void MapPointLoader::readNew() {
    ++m_passesAsked;
    {
        const std::lock_guard lock(m_mutex);
        m_passWanted = true;
        // For example, three readNew calls during a pass leave one wanted pass numbered 3, and the
        // next pass reports passNumber 3.
        m_passesAskedShared = m_passesAsked;
    }
    m_wake.notify_one();
}

void MapPointLoader::setFilter(const MapPointFeed::Filter& filter) {
    ++m_filtersAsked;
    {
        const std::lock_guard lock(m_mutex);
        // A filter not yet taken is replaced, so only the latest one is applied, carrying its own
        // call number.
        m_filterWanted = filter;
        m_filtersAskedShared = m_filtersAsked;
    }
    m_wake.notify_one();
}

QJsonObject MapPointLoader::details(qint64 id) {
    // This uses the owner-thread connection, so it never touches m_feed, which the worker uses.
    return MapPointFeed::recordDetails(m_detailsReader, id);
}

MapPointLoader::Orders MapPointLoader::takeOrders(bool takePass) {
    Orders orders;
    if (m_filterWanted) {
        orders.filter = std::move(m_filterWanted);
        orders.filterNumber = m_filtersAskedShared;
        // A moved-from optional is still engaged, so it must be reset for the tests in the wait
        // predicate and in publish to see no filter waiting.
        m_filterWanted.reset();
    }
    // Every readNew call so far is answered by one pass.
    if (takePass && m_passWanted) {
        orders.pass = true;
        orders.passNumber = m_passesAskedShared;
        m_passWanted = false;
    }
    return orders;
}

bool MapPointLoader::stopping() {
    const std::lock_guard lock(m_mutex);
    return m_stopping;
}

void MapPointLoader::work() {
    clearVectorUpperHalves();
    for (;;) {
        Orders orders;
        {
            std::unique_lock lock(m_mutex);
            // The predicate also covers a notify sent before the wait began, and spurious wakeups.
            m_wake.wait(lock, [this] { return m_stopping || m_passWanted || m_filterWanted; });
            if (m_stopping)
                return;
            orders = takeOrders(true);
        }
        apply(orders);
        if (orders.pass)
            readPass();
        // readPass returns without a word when stopping, so the state is not published in that
        // case.
        if (stopping())
            return;
        publish(true);
    }
}

void MapPointLoader::apply(const Orders& orders) {
    if (orders.pass)
        m_passNumber = orders.passNumber;
    if (!orders.filter)
        return;
    m_feed.setFilter(*orders.filter);
    m_filterNumber = orders.filterNumber;
}

// Reads to the end of what is stored, telling the owner every kUpdateMs; a filter asked
// meanwhile is applied and told between two pages.
void MapPointLoader::readPass() {
    // A failure is reported only until the next pass starts.
    m_failure.clear();
    QElapsedTimer sincePublish;
    sincePublish.start();
    try {
        if (m_feed.beginPass().cleared)
            m_clearedSincePublish = true;
        while (m_feed.readPage(kPageSize)) {
            Orders orders;
            {
                const std::lock_guard lock(m_mutex);
                if (m_stopping)
                    return;
                // A readNew during the pass stays wanted, and the loop in work() runs it once this
                // pass ends.
                orders = takeOrders(false);
            }
            apply(orders);
            // A new filter is published at once rather than after up to kUpdateMs.
            if (orders.filter || sincePublish.elapsed() >= kUpdateMs) {
                publish(false);
                sincePublish.restart();
            }
        }
    } catch (const DbError& error) {
        // The pass ends here; work() still publishes, and the state carries this text.
        m_failure = QString::fromUtf8(error.what());
    }
}

void MapPointLoader::publish(bool final) {
    State state;
    state.points = m_feed.snapshot();
    state.pointCount = state.points.size();
    state.unplacedCount = m_feed.unplacedCount();
    state.bounds = m_feed.bounds();
    state.newValues = m_feed.newFilterValues();
    state.cleared = std::exchange(m_clearedSincePublish, false);
    state.filterNumber = m_filterNumber;
    state.passNumber = m_passNumber;
    state.failure = m_failure;
    {
        const std::lock_guard lock(m_mutex);
        // The test is made under the lock, so a request that arrives afterwards is still pending
        // and triggers another loop and another state.
        state.settled = final && !m_passWanted && !m_filterWanted;
    }
    // States are queued onto this object's thread in the order made, so m_state is only ever
    // written there.
    QMetaObject::invokeMethod(
        this,
        [this, state = std::move(state)] {
            m_state = state;
            emit changed(m_state);
        },
        Qt::QueuedConnection);
}
