/*
 * Builds a working folder with dwz.db tables and a division list, then a CollectorCore over it
 * that is wired to two recording browsers and a message sink. start fills the panel memos and
 * source before handing a RunRequest to the run controller, and queuedJobs and storedJobs read the
 * queue and the stored run back as job texts.
 */
#include "support/CoreFixture.h"

#include "core/RunController.h"
#include "core/StartupChecks.h"
#include "store/DatabaseTables.h"
#include "store/RunStore.h"
#include "store/SqliteConnection.h"
#include "store/SqliteStatement.h"

#include <QDir>
#include <QFile>

CoreFixture::CoreFixture(const QString& folder)
    : m_folder(folder.isEmpty() ? m_dir.path() : folder) {
    const QString db = QDir(m_folder).filePath(QStringLiteral("dwz.db"));
    // The tables and the division list must exist before the core is constructed over this folder.
    DatabaseTables::create(db);
    StartupChecks::writeDivisionListIfUnusable(m_folder);
    m_core =
        std::make_unique<CollectorCore>(CollectorCore::Paths{m_folder, db, m_folder}, m_settings);
    m_core->setBrowsers(&primary, &secondary);
    QObject::connect(m_core.get(), &CollectorCore::messageRequested,
                     [this](const QString& msg) { messages << msg; });
}

CoreFixture::~CoreFixture() = default;

void CoreFixture::start(SourceId source, const QString& cities, const QString& keywords) {
    m_core->panel().source = source;
    m_core->panel().cityMemo = cities;
    m_core->panel().keywordMemo = keywords;
    // The request is read from the panel, so the three panel fields must be set first.
    m_core->control().start(RunRequest::fromForm(m_core->panel()));
}

QStringList CoreFixture::queuedJobs() const {
    QStringList jobs;
    for (const Job& job : m_core->queuedJobs())
        jobs << job.text();
    return jobs;
}

QStringList CoreFixture::storedJobs() const {
    QStringList jobs;
    // With no unfinished run stored, the list stays empty.
    if (const std::optional<StoredRun> run = m_core->store().unfinishedRun())
        for (const Job& job : run->unfinished)
            jobs << job.text();
    return jobs;
}

void CoreFixture::writeScriptLibrary(const QByteArray& text) {
    QDir(m_folder).mkpath(QStringLiteral("libs"));
    const QString path = QDir(m_folder).filePath(QStringLiteral("libs/jqlite"));
    if (text.isEmpty()) {
        // QFile::copy does not overwrite, so an existing libs/jqlite stays as it was.
        QFile::copy(QStringLiteral(DVZ_SOURCE_DIR "/resources/jqlite"), path);
        return;
    }
    QFile library(path);
    if (library.open(QIODevice::WriteOnly))
        library.write(text);
}
