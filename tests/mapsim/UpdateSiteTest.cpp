#include "support/MapSim.h"
#include "update/RecordingUpdateUi.h"

#include "core/StartupChecks.h"
#include "net/ServiceHosts.h"
#include "update/UpdateCheck.h"
#include "update/UpdateRun.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QByteArray fileMd5(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Md5).toHex().toUpper();
}

} // namespace

// The demo's update: the main edition's check finds a newer version at the address the program
// builds from hosts.ini, and the updater's run downloads, verifies and installs the files the
// manifest lists; a second run has nothing to do.
TEST(UpdateSite, TheDemoUpdateIsOfferedAndInstalls) {
    MapSim sim;
    ASSERT_TRUE(sim.isRunning()) << sim.errorString().toStdString();
    QTemporaryDir program;
    ASSERT_TRUE(sim.writeHostsIni(program.path()));
    const QString manifestUrl = updateManifestUrl(ServiceHosts::forWorkingFolder(program.path()));
    ASSERT_TRUE(manifestUrl.startsWith(sim.baseUrl())) << manifestUrl.toStdString();

    const UpdateCheckResult check =
        checkForUpdate(manifestUrl, QString::fromUtf16(StartupChecks::VersionText));
    EXPECT_TRUE(check.fetched) << check.error.toStdString();
    EXPECT_TRUE(check.newer);
    EXPECT_EQ(check.appVersion, u"5.0.0.3"_s);
    EXPECT_FALSE(check.updateMsg.isEmpty());

    const QString folder = program.path() + u'/';
    RecordingUpdateUi ui;
    UpdateRun run(folder, folder + u"dozevevaza"_s, ui);
    run.setManifestUrl(manifestUrl);
    ASSERT_EQ(run.run(), UpdateRun::Result::Updated)
        << ui.prompts.join(u'\n').toStdString() << ui.messages.join(u'\n').toStdString();
    EXPECT_EQ(ui.messages, QStringList{u"恭喜您，程序已经升级到最新版本！"_s});
    EXPECT_GT(ui.maximum, UpdateRun::kChunkBytes) << "a file of several ranges";
    const QString notes = folder + u"update-demo/whatsnew.txt"_s;
    const QString data = folder + u"update-demo/sample-data.bin"_s;
    EXPECT_TRUE(QFile::exists(notes));
    EXPECT_EQ(QFileInfo(data).size(), 200 * 1024);
    // What the simulator served is what the manifest promised.
    for (const UpdateEntry& entry : run.entries())
        EXPECT_EQ(fileMd5(entry.fullName), entry.file.checkCode.toLatin1())
            << entry.file.fileName.toStdString();
    EXPECT_EQ(run.entries().size(), 2);

    RecordingUpdateUi again;
    UpdateRun second(folder, folder + u"dozevevaza"_s, again);
    second.setManifestUrl(manifestUrl);
    EXPECT_EQ(second.run(), UpdateRun::Result::NothingToDo);
    EXPECT_EQ(again.messages, QStringList{u"当前系统及文件都是最新的，无需更新！"_s});
}
