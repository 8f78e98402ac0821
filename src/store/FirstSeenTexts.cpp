#include "store/FirstSeenTexts.h"

#include "store/SqliteTransaction.h"

#include <QScopeGuard>

namespace {
// The file is private and temporary: nothing to wait for, nothing to keep after a crash. A
// larger page cache keeps the unique index fast; it stays a fixed size however many texts come.
constexpr const char* kSetUp = "PRAGMA synchronous = OFF; PRAGMA journal_mode = OFF;"
                               "PRAGMA cache_size = -16384;"
                               "CREATE TABLE texts (seq INTEGER PRIMARY KEY, text TEXT UNIQUE);";
} // namespace

// An empty file name makes SQLite create a private temporary file, removed when it is closed.
FirstSeenTexts::FirstSeenTexts() : m_connection(QString()) {
    m_connection.exec(QString::fromLatin1(kSetUp));
}

FirstSeenTexts::~FirstSeenTexts() {
    m_insert.reset(); // finalised before their connection closes
    m_select.reset();
}

void FirstSeenTexts::add(const QStringList& texts) {
    if (texts.isEmpty())
        return;
    if (!m_insert)
        m_insert.emplace(
            m_connection.prepare(QStringLiteral("INSERT OR IGNORE INTO texts(text) VALUES(?)")));
    // A text already kept is ignored without taking a number, so the positions stay 1, 2, 3...
    SqliteStatement& insert = *m_insert;
    SqliteTransaction transaction(m_connection);
    for (const QString& text : texts) {
        const auto resetAfterwards = qScopeGuard([&insert] { insert.reset(); });
        insert.bind(1, text);
        insert.step();
    }
    transaction.commit();
}

qint64 FirstSeenTexts::count() {
    SqliteStatement query = m_connection.prepare(QStringLiteral("SELECT COUNT(*) FROM texts"));
    return query.step() ? query.columnInt64(0) : 0;
}

QStringList FirstSeenTexts::read(qint64 from, int limit) {
    if (!m_select)
        m_select.emplace(m_connection.prepare(
            QStringLiteral("SELECT text FROM texts WHERE seq > ? ORDER BY seq LIMIT ?")));
    SqliteStatement& select = *m_select;
    const auto resetAfterwards = qScopeGuard([&select] { select.reset(); });
    select.bind(1, from);
    select.bind(2, qint64(limit));
    QStringList texts;
    while (select.step())
        texts << select.columnText(0);
    return texts;
}
