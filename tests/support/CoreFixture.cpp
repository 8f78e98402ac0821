#include "support/CoreFixture.h"

#include "shell/RunControl.h"
#include "shell/StartUp.h"
#include "store/DBlite.h"
#include "store/SqliteConnection.h"
#include "store/SqliteStatement.h"

#include <QDir>

CoreFixture::CoreFixture() {
    const QString db = QDir(m_dir.path()).filePath(QStringLiteral("dwz.db"));
    DBconn(db).initDB();
    StartUp::writeDivisionListIfMissing(m_dir.path());
    m_core = std::make_unique<MainCore>(MainCore::Paths{m_dir.path(), db, m_dir.path()},
                                        m_settings);
    m_core->setBrowsers(&primary, &secondary);
    QObject::connect(m_core.get(), &MainCore::messageRequested,
                     [this](const QString& msg) { messages << msg; });
}

CoreFixture::~CoreFixture() = default;

void CoreFixture::start(int source, const QString& cities, const QString& keywords) {
    m_core->form().checkedSourceRadio = source;
    m_core->form().cityMemo = cities;
    m_core->form().keywordMemo = keywords;
    m_core->control().caijiClick();
}

QStringList CoreFixture::queuedJobs() const {
    SqliteConnection connection(m_core->paths().databaseFile);
    SqliteStatement query = connection.prepare(QStringLiteral("SELECT keyword FROM keywordMeta ORDER BY id"));
    QStringList jobs;
    while (query.step())
        jobs << query.columnText(0);
    return jobs;
}
