#include "common/Platform.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Sets APPDATA for one scope and puts the old value back.
class ScopedAppData {
public:
    explicit ScopedAppData(const QByteArray* value)
        : m_had(qEnvironmentVariableIsSet("APPDATA")), m_old(qgetenv("APPDATA")) {
        if (value)
            qputenv("APPDATA", *value);
        else
            qunsetenv("APPDATA");
    }
    ~ScopedAppData() {
        if (m_had)
            qputenv("APPDATA", m_old);
        else
            qunsetenv("APPDATA");
    }

private:
    bool m_had;
    QByteArray m_old;
};

} // namespace

TEST(DetermineDataFolder, UsesAppDataOnlyWhenItIsAFolder) {
    QTemporaryDir existing;
    const QString userData = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QByteArray existingPath = existing.path().toUtf8();
    const QByteArray missingPath = existing.filePath(u"gone"_s).toUtf8();
    const QByteArray empty;
    const struct {
        const char* name;
        const QByteArray* appData;
        QString expected;
    } rows[] = {
        {"existing folder", &existingPath, existing.path() + u"/DozeveVaza"},
        {"missing folder", &missingPath, userData + u"/DozeveVaza"},
        {"empty", &empty, userData + u"/DozeveVaza"},
        {"unset", nullptr, userData + u"/DozeveVaza"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ScopedAppData scoped(row.appData);
        EXPECT_EQ(determineDataFolder(), row.expected);
    }
}

TEST(ExecutableFolder, IsTheFolderOfTheTestProgram) {
    EXPECT_EQ(QDir(executableFolder()).canonicalPath(),
              QDir(QStringLiteral(DVZ_BUILD_DIR)).canonicalPath());
}
