// The command-line tool's --check-update and --update against loopback servers.
#include "common/InstalledProgram.h"
#include "support/ClosedPort.h"
#include "update/FtpTestServer.h"
#include "update/ScriptedHttpServer.h"
#include "update/UpdateTestFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// exitCode stays -1 when the tool crashed or had to be killed, so it never matches a real 0, 1 or
// 2.
struct Outcome {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the built command-line tool and collects its exit code and both output streams decoded as
// UTF-8.
Outcome runTool(const QStringList& arguments, const QString& programFolderVariable = {}) {
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the tool run without a display.
    environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    // The folder variable is set only when a row gives one; otherwise the tool sees whatever the
    // system environment holds.
    if (!programFolderVariable.isEmpty())
        environment.insert(u"DOZEVEVAZA_PROGRAM_FOLDER"_s, programFolderVariable);
    tool.setProcessEnvironment(environment);
    tool.start(QStringLiteral(DVZ_BUILD_DIR "/dozevevaza-cli"), arguments);
    // A hung tool is killed after 60 s. The second wait lets the process be reaped before its
    // output is read.
    if (!tool.waitForFinished(60000)) {
        tool.kill();
        tool.waitForFinished();
    }
    return {tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1,
            QString::fromUtf8(tool.readAllStandardOutput()),
            QString::fromUtf8(tool.readAllStandardError())};
}

} // namespace

TEST(UpdateCommands, CheckUpdatePrintsTheVersionOrWhy) {
    ScriptedHttpServer server;
    server.serveFile("/new.xml", versionManifest("5.0.0.10", u"修复了导出"_s));
    server.serveFile("/same.xml", versionManifest("5.0.0.2", u"修复了导出"_s));
    server.serveFile("/html.xml", "<html><body>");

    // Success goes to stdout: the new version on one line, then the manifest's message.
    Outcome outcome = runTool({u"--check-update"_s, server.url("/new.xml")});
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(outcome.out, u"有新版本 5.0.0.10\n修复了导出\n");
    outcome = runTool({u"--check-update"_s, server.url("/same.xml")});
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(outcome.out, u"已是最新版本\n");
    // An HTML page and a 404 both fail with exit 1, nothing on stdout and a reason on stderr.
    for (const QString& url : {server.url("/html.xml"), server.url("/missing.xml")}) {
        outcome = runTool({u"--check-update"_s, url});
        EXPECT_EQ(outcome.exitCode, 1) << url.toStdString();
        EXPECT_TRUE(outcome.out.isEmpty());
        EXPECT_FALSE(outcome.err.isEmpty());
    }
    const QString help = runTool({u"--help"_s}).out;
    EXPECT_TRUE(help.contains(u"--check-update"_s) && help.contains(u"--update"_s) &&
                help.contains(u"--program-folder"_s));
}

TEST(UpdateCommands, UpdateRunsAgainstTheManifestForAFolder) {
    ScriptedHttpServer server;
    QTemporaryDir folder;
    // 25000 bytes of 'z'. Its MD5 is Qt's lower-case hex, so the tool must accept a lower-case
    // checksum.
    const QByteArray body(25000, 'z');
    const QString md5 =
        QString::fromLatin1(QCryptographicHash::hash(body, QCryptographicHash::Md5).toHex());
    server.serveFile("/f.bin", body);
    server.serveStatus("/broken.bin", 500);
    // InstallPath "lib" places the file at lib/f.bin under the program folder. /bad.xml uses the
    // same checksum but points at a route that answers 500.
    const QString entry =
        u"<FileList><File><FileName>f.bin</FileName><DownLoadUrl>%1</DownLoadUrl>"
        u"<CheckCode>%2</CheckCode><InstallPath>lib</InstallPath></File></FileList>"_s;
    server.serveFile("/m.xml", versionManifest("5.0.0.3", u"修复了导出"_s,
                                               entry.arg(server.url("/f.bin"), md5)));
    server.serveFile("/bad.xml", versionManifest("5.0.0.3", u"修复了导出"_s,
                                                 entry.arg(server.url("/broken.bin"), md5)));

    Outcome outcome =
        runTool({u"--update"_s, server.url("/m.xml"), u"--program-folder"_s, folder.path()});
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err.toStdString();
    // Progress lines go to stderr, and the success line is the last one.
    EXPECT_TRUE(outcome.err.contains(u"正在升级中，请勿使用软件。。。\n"_s));
    EXPECT_TRUE(outcome.err.contains(u"正在更新f.bin文件，请稍候。。。\n"_s));
    EXPECT_TRUE(outcome.err.endsWith(u"恭喜您，程序已经升级到最新版本！\n"_s));
    QFile installed(folder.filePath(u"lib/f.bin"_s));
    ASSERT_TRUE(installed.open(QIODevice::ReadOnly));
    EXPECT_EQ(installed.readAll(), body);

    // A second run finds lib/f.bin matching the checksum and reports that nothing needs updating.
    outcome = runTool({u"--update"_s, server.url("/m.xml"), u"--program-folder"_s, folder.path()});
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_TRUE(outcome.err.endsWith(u"当前系统及文件都是最新的，无需更新！\n"_s));

    // Removing the file makes it out of date again, so the bad manifest actually tries the failing
    // download.
    QFile::remove(folder.filePath(u"lib/f.bin"_s));
    outcome =
        runTool({u"--update"_s, server.url("/bad.xml"), u"--program-folder"_s, folder.path()});
    EXPECT_EQ(outcome.exitCode, 1);
    // The tool prints the continue question and answers it with "否" itself. It exits 1 and leaves
    // Error.Log in the program folder.
    EXPECT_TRUE(outcome.err.contains(u"是否继续下载？\n否\n"_s)) << outcome.err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(folder.filePath(u"Error.Log"_s)));

    // A program folder that does not exist gives exit code 2, apart from the download failure's 1.
    outcome = runTool({u"--update"_s, server.url("/m.xml"), u"--program-folder"_s,
                       folder.filePath(u"nowhere"_s)});
    EXPECT_EQ(outcome.exitCode, 2);
}

// The folder of a program installed by a package, or a user's program folder made by its
// launcher (named by the launcher's variable, holding a link to the marker), is the package
// manager's to update: the tool says so and fetches and writes nothing.
TEST(UpdateCommands, UpdateRefusesAProgramInstalledByAPackage) {
    ScriptedHttpServer server;
    server.serveFile("/m.xml", versionManifest("5.0.0.3", u"修复了导出"_s));
    QTemporaryDir installed;
    QTemporaryDir userFolder;
    // The marker is a real file in the installed folder. The user folder only holds a link to it,
    // which must be recognised too.
    const QString marker = installed.filePath(QString::fromUtf16(InstalledProgram::MarkerName));
    ASSERT_TRUE(writeFileBytes(marker, "installed by the package\n"));
    ASSERT_TRUE(QFile::link(marker, userFolder.filePath(
                                        QString::fromUtf16(InstalledProgram::MarkerName))));
    const struct {
        const char* name;
        QStringList arguments;
        QString variable;
        QString folder;
    } rows[] = {
        {"installed folder",
         {u"--update"_s, server.url("/m.xml"), u"--program-folder"_s, installed.path()},
         {},
         installed.path()},
        {"user folder of the launcher",
         {u"--update"_s, server.url("/m.xml")},
         userFolder.path(),
         userFolder.path()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const Outcome outcome = runTool(row.arguments, row.variable);
        EXPECT_EQ(outcome.exitCode, 1);
        EXPECT_TRUE(outcome.err.contains(QString::fromUtf16(InstalledProgram::UpdateRefusal)))
            << outcome.err.toStdString();
        // No Temp folder means the refusal came before any staging.
        EXPECT_FALSE(QFileInfo::exists(QDir(row.folder).filePath(u"Temp"_s)));
    }
    // Not even the manifest is requested: the refusal comes before any network use.
    EXPECT_TRUE(server.requests().empty());
}

TEST(UpdateCommands, CheckUpdateSaysWhyInChinese) {
    ScriptedHttpServer server;
    // A comment of 1 MiB of 'x' pushes an otherwise valid manifest past the tool's 1 MB limit.
    QByteArray huge = versionManifest("5.0.0.3", u"修复了导出"_s);
    huge.replace("</UpdateInfo>",
                 QByteArray("<!--" + QByteArray(1024 * 1024, 'x') + "--></UpdateInfo>"));
    server.serveFile("/huge.xml", huge);
    struct Row {
        const char* name;
        std::string path;
        const char* err;
    };
    const Row rows[] = {
        {"missing", "/missing.xml", "无法读取升级信息：服务器返回 HTTP 404\n"},
        {"over 1 MB", "/huge.xml", "无法读取升级信息：升级信息超过 1 MB，不是有效的升级信息\n"},
        {"no server", "", "无法读取升级信息：网络传输失败（无法连接服务器）\n"},
    };
    // closedLoopbackPort gives a loopback port with no listener, so the connection is refused.
    const QString closedPort = u"http://127.0.0.1:%1/UpdateInfo.xml"_s.arg(closedLoopbackPort());
    for (const Row& row : rows) {
        // An empty path in a row means the closed port instead of the scripted server.
        const Outcome outcome =
            runTool({u"--check-update"_s, row.path.empty() ? closedPort : server.url(row.path)});
        EXPECT_EQ(outcome.exitCode, 1) << row.name;
        // Qt may put a warning of its own before the tool's line.
        EXPECT_TRUE(outcome.err.endsWith(u'\n' + QString::fromUtf8(row.err)) ||
                    outcome.err == QString::fromUtf8(row.err))
            << row.name << ": " << outcome.err.toStdString();
    }
}

// A failed FTP download installs nothing else and says why on stderr.
TEST(UpdateCommands, UpdateSaysWhyAnFtpDownloadFailed) {
    ScriptedHttpServer server;
    QTemporaryDir served;
    // The FTP server serves an empty temporary folder, so gone.bin does not exist there.
    FtpTestServer ftp(served.path());
    ASSERT_TRUE(ftp.started());
    QTemporaryDir folder;
    const QByteArray body(5000, 'g');
    server.serveFile("/good.bin", body);
    const QString entry = u"<File><FileName>%1</FileName><DownLoadUrl>%2</DownLoadUrl></File>"_s;
    // good.bin comes first and downloads fine over HTTP; gone.bin then fails over FTP.
    server.serveFile(
        "/m.xml",
        versionManifest(
            "5.0.0.3", u"修复了导出"_s,
            u"<FileList>"_s + entry.arg(u"good.bin"_s, server.url("/good.bin")) +
                entry.arg(u"gone.bin"_s, u"ftp://127.0.0.1:%1/gone.bin"_s.arg(ftp.port())) +
                u"</FileList>"_s));
    const Outcome outcome =
        runTool({u"--update"_s, server.url("/m.xml"), u"--program-folder"_s, folder.path()});
    EXPECT_EQ(outcome.exitCode, 1);
    // The error names the FTP URL and the reason after the final colon.
    EXPECT_TRUE(outcome.err.contains(
        u"升级过程中出现如下错误：FTP 下载 ftp://127.0.0.1:%1/gone.bin 失败："_s.arg(ftp.port())))
        << outcome.err.toStdString();
    // good.bin downloaded but was not installed: one failed download stops every install.
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(u"good.bin"_s)));
}
