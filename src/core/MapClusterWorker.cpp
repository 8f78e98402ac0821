#include "core/MapClusterWorker.h"

#include "common/VectorRegisters.h"
#include "core/MapPointFeed.h"

MapClusterWorker::MapClusterWorker(QObject* parent)
    : QObject(parent), m_thread([this] { work(); }) {}

MapClusterWorker::~MapClusterWorker() {
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_waiting.reset();
    }
    m_wake.notify_one();
    m_thread.join();
    // An answer the thread posted meanwhile goes with this object's posted events.
}

void MapClusterWorker::ask(Question question) {
    ++m_asked;
    {
        const std::lock_guard lock(m_mutex);
        m_waiting = Numbered{m_asked, std::move(question)};
    }
    m_wake.notify_one();
}

void MapClusterWorker::work() {
    clearVectorUpperHalves();
    for (;;) {
        Numbered taken;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || m_waiting; });
            if (m_stopping)
                return;
            taken = std::move(*m_waiting);
            m_waiting.reset();
        }
        Question& question = taken.question;
        QJsonArray numbers =
            MapPointFeed::clusterNumbers(question.points, question.view, question.zoom);
        question.points = {}; // the runs it shared may be freed now
        // Told on the owner's thread, where a question asked after this one drops it.
        QMetaObject::invokeMethod(
            this,
            [this, number = taken.number, request = question.request,
             numbers = std::move(numbers)] {
                if (number == m_asked)
                    emit answered(request, numbers);
            },
            Qt::QueuedConnection);
    }
}
