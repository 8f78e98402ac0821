#pragma once

#include <QList>
#include <QString>

// The failed service requests of one run and the reasons given, so that a run that found
// nothing because the service failed does not look like one that found no shops. Main thread.
class RequestFailureTally {
public:
    void add(const QString& reason);
    void clear();
    int count() const { return m_count; }
    // "有 N 次请求失败：reason（k 次）；…" naming the first few distinct reasons; empty when none.
    QString summary() const;

private:
    struct Reason {
        QString text;
        int times = 0;
    };
    QList<Reason> m_reasons;
    int m_count = 0;
};
