// Update runs against a scripted HTTP server and a real FTP server on loopback.
#include "update/UpdateRun.h"
#include "update/FileFreshness.h"
#include "update/FtpTestServer.h"
#include "update/RecordingUpdateUi.h"
#include "update/ScriptedHttpServer.h"
#include "update/UpdateTestFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <map>
#include <thread>

using namespace Qt::StringLiterals;
using Mode = ScriptedHttpServer::Mode;

namespace {

struct ListedFile {
    ListedFile(QString name, QString url, QString checkCode = {}, QString installPath = {})
        : name(std::move(name)), url(std::move(url)), checkCode(std::move(checkCode)),
          installPath(std::move(installPath)) {}
    QString name;
    QString url;
    QString checkCode;
    QString installPath;
};

QByteArray manifestXml(const QList<ListedFile>& files, const QStringList& kill = {},
                       const QStringList& startUp = {}) {
    QString xml =
        u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><UpdateInfo><AppVersion>5.0.0.3</AppVersion>"_s;
    xml += u"<StartUpList>"_s;
    for (const QString& name : startUp)
        xml += u"<AppName>"_s + name + u"</AppName>"_s;
    xml += u"</StartUpList><KillTaskList>"_s;
    for (const QString& name : kill)
        xml += u"<AppName>"_s + name + u"</AppName>"_s;
    xml += u"</KillTaskList>"_s;
    if (!files.isEmpty()) {
        xml += u"<FileList>"_s;
        for (const ListedFile& file : files)
            xml += u"<File><FileName>%1</FileName><DownLoadUrl>%2</DownLoadUrl><CheckCode>%3</"
                   u"CheckCode>"
                   u"<InstallPath>%4</InstallPath><UpdateMode></UpdateMode></File>"_s.arg(
                       file.name, file.url.toHtmlEscaped(), file.checkCode, file.installPath);
        xml += u"</FileList>"_s;
    }
    return (xml + u"</UpdateInfo>"_s).toUtf8();
}

QByteArray patternBytes(int size, char seed = 0) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + seed + i / 251) & 0xFF);
    return bytes;
}

QString md5Of(const QByteArray& bytes) {
    return QString::fromLatin1(
        QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().toUpper());
}

// "HEAD" or "GET 0-10239" for every request after the manifest's.
std::vector<std::string> transferLog(const ScriptedHttpServer& server) {
    std::vector<std::string> log;
    for (const auto& request : server.requests()) {
        if (request.path == "/manifest.xml")
            continue;
        log.push_back(request.method == "HEAD" ? "HEAD" : "GET " + request.range);
    }
    return log;
}

// Every file below the folder with its content, except what the updater keeps for itself.
std::map<QString, QByteArray> folderSnapshot(const QString& folder) {
    std::map<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    const QDir base(folder);
    while (it.hasNext()) {
        const QString relative = base.relativeFilePath(it.next());
        if (!relative.startsWith(u"Temp/"_s) && relative != u"Error.Log" &&
            relative != u"Update.ini")
            files[relative] = readFileBytes(it.filePath());
    }
    return files;
}

// A zip archive whose second member's data is damaged (the archive itself opens).
QByteArray damagedZip(const QString& path) {
    if (!writeZipArchive(
            path, {{u"a.txt"_s, patternBytes(6000, 1)}, {u"b.txt"_s, patternBytes(6000, 2)}}))
        return {};
    QByteArray bytes = readFileBytes(path);
    const qsizetype second = bytes.indexOf("PK\x03\x04", bytes.indexOf("PK\x03\x04") + 4);
    if (second < 0)
        return {};
    for (qsizetype i = second + 60; i < second + 90 && i < bytes.size(); ++i)
        bytes[i] = char(bytes[i] ^ 0x5A);
    return bytes;
}

// True while the process has not ended (a zombie has ended).
bool processAlive(qint64 pid) {
    QFile stat(u"/proc/%1/stat"_s.arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    const qsizetype close = text.lastIndexOf(')');
    return close >= 0 && text.size() > close + 2 && text.at(close + 2) != 'Z';
}

class UpdateRunTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    ScriptedHttpServer server;
    RecordingUpdateUi ui;
    QString program = dir.path() + u'/';
    const QByteArray body = patternBytes(25000);

    UpdateRun::Result runWith(const QByteArray& manifest, UpdateRun* run = nullptr) {
        server.serveFile("/manifest.xml", manifest);
        UpdateRun own(program, program + u"dozevevaza"_s, ui);
        UpdateRun& used = run ? *run : own;
        used.setManifestUrl(server.url("/manifest.xml"));
        return used.run();
    }
    QString errorLog() { return QString::fromUtf8(readFileBytes(program + u"Error.Log"_s)); }
};

} // namespace

TEST_F(UpdateRunTest, HttpDownloadsInRangesAndResumes) {
    struct Row {
        const char* name;
        int alreadyStaged;
        std::vector<std::string> requests;
    };
    const Row rows[] = {
        {"empty", 0, {"HEAD", "GET 0-10239", "GET 10240-20479", "GET 20480-25000"}},
        {"resumed", 20480, {"HEAD", "GET 20480-25000"}},
        {"complete", 25000, {"HEAD"}},
    };
    server.serveFile("/f.bin", body);
    for (const Row& row : rows) {
        QDir(program).removeRecursively();
        QDir().mkpath(program);
        if (row.alreadyStaged > 0) {
            writeFileBytes(program + u"Temp/f.bin"_s, body.left(row.alreadyStaged));
            // Begun against this very version of the file.
            writeFileBytes(program + u"Temp/f.bin.validator"_s,
                           "ETag " + ScriptedHttpServer::etagOf(body));
        }
        server.clearRequests();
        ui = RecordingUpdateUi();
        const auto result = runWith(manifestXml({{u"f.bin"_s, server.url("/f.bin"), md5Of(body)}}));
        EXPECT_EQ(result, UpdateRun::Result::Updated) << row.name;
        EXPECT_EQ(transferLog(server), row.requests) << row.name;
        EXPECT_EQ(readFileBytes(program + u"f.bin"_s), body) << row.name;
        EXPECT_FALSE(QFileInfo::exists(program + u"Temp/f.bin"_s)) << row.name;
        EXPECT_EQ(ui.maximum, 25000) << row.name;
        EXPECT_EQ(ui.highestPosition, 25000) << row.name;
        EXPECT_EQ(ui.hints.constLast(), u"更新本地文件完毕") << row.name;
        EXPECT_EQ(ui.messages, QStringList{u"恭喜您，程序已经升级到最新版本！"_s}) << row.name;
    }
}

TEST_F(UpdateRunTest, ServerIgnoringRangesRestartsTheFileInsteadOfCorruptingIt) {
    server.serveFile("/f.bin", body, Mode::IgnoreRanges);
    for (int staged : {0, 20480}) {
        QDir(program + u"Temp"_s).removeRecursively();
        QFile::remove(program + u"f.bin"_s);
        if (staged > 0)
            writeFileBytes(program + u"Temp/f.bin"_s, patternBytes(staged, 3));
        server.clearRequests();
        const auto result = runWith(manifestXml({{u"f.bin"_s, server.url("/f.bin"), md5Of(body)}}));
        EXPECT_EQ(result, UpdateRun::Result::Updated) << staged;
        EXPECT_EQ(transferLog(server).size(), 2u) << staged; // HEAD and one GET
        EXPECT_EQ(readFileBytes(program + u"f.bin"_s), body) << staged;
    }
}

TEST_F(UpdateRunTest, RedirectsAreFollowedForTheManifestAndTheFile) {
    server.serveFile("/f.bin", body);
    server.serveRedirect("/moved.bin", "/f.bin");
    server.serveFile("/real.xml", manifestXml({{u"f.bin"_s, server.url("/moved.bin"), {}}}));
    server.serveRedirect("/manifest-moved.xml", "/real.xml");
    UpdateRun run(program, program + u"dozevevaza"_s, ui);
    run.setManifestUrl(server.url("/manifest-moved.xml"));
    EXPECT_EQ(run.run(), UpdateRun::Result::Updated);
    EXPECT_EQ(readFileBytes(program + u"f.bin"_s), body);
    // The chunks go straight to the address the HEAD ended at.
    std::vector<std::string> chunks;
    for (const auto& request : server.requests()) {
        if (request.method == "GET" && !request.range.empty())
            chunks.push_back(request.path + " " + request.range);
    }
    EXPECT_EQ(chunks, (std::vector<std::string>{"/f.bin 0-10239", "/f.bin 10240-20479",
                                                "/f.bin 20480-25000"}));
}

TEST_F(UpdateRunTest, BrokenTransfersEndInTheErrorPromptNeverInALoop) {
    struct Row {
        const char* name;
        Mode mode;
        int status;
        bool answer;
        UpdateRun::Result result;
    };
    const Row rows[] = {
        // The answer No stops the run as an abort.
        {"no Content-Length", Mode::NoLength, 200, false, UpdateRun::Result::Aborted},
        {"empty chunk", Mode::EmptyChunk, 200, false, UpdateRun::Result::Aborted},
        {"chunk from the wrong place", Mode::WrongRange, 200, false, UpdateRun::Result::Aborted},
        {"server error, go on later", Mode::Ranges, 500, true, UpdateRun::Result::RetryLater},
        {"missing file", Mode::Ranges, 404, false, UpdateRun::Result::Aborted},
    };
    for (const Row& row : rows) {
        QDir(program).removeRecursively();
        QDir().mkpath(program);
        if (row.status == 200)
            server.serveFile("/f.bin", body, row.mode);
        else
            server.serveStatus("/f.bin", row.status);
        server.clearRequests();
        ui = RecordingUpdateUi();
        ui.answerContinue = row.answer;
        UpdateRun run(program, program + u"dozevevaza"_s, ui);
        EXPECT_EQ(runWith(manifestXml({{u"f.bin"_s, server.url("/f.bin"), {}}}), &run), row.result)
            << row.name;
        EXPECT_EQ(run.abortRequested(), !row.answer) << row.name;
        ASSERT_EQ(ui.prompts.size(), 1) << row.name;
        EXPECT_TRUE(ui.prompts[0].startsWith(u"升级过程中出现如下错误：\n\n"_s)) << row.name;
        EXPECT_TRUE(ui.prompts[0].endsWith(u"\n\n是否继续下载？"_s)) << row.name;
        EXPECT_TRUE(errorLog().contains(u": 升级过程中出现如下错误："_s)) << row.name;
        EXPECT_FALSE(QFileInfo::exists(program + u"f.bin"_s)) << row.name;
        EXPECT_LE(server.requests().size(), 4u) << row.name;
    }
}

TEST_F(UpdateRunTest, ChecksumsAreCaseFreeAndFailuresAreCollected) {
    const QByteArray other = patternBytes(3000, 9);
    server.serveFile("/a.bin", body);
    server.serveFile("/b.bin", other);
    const QString wrong = u"0123456789ABCDEF0123456789ABCDEF"_s;
    EXPECT_EQ(runWith(manifestXml({{u"a.bin"_s, server.url("/a.bin"), wrong},
                                   {u"b.bin"_s, server.url("/b.bin"), wrong}})),
              UpdateRun::Result::Failed);
    EXPECT_EQ(ui.messages, QStringList{u"校验 %1 文件失败校验 %2 文件失败"_s.arg(
                               program + u"Temp/a.bin"_s, program + u"Temp/b.bin"_s)});
    EXPECT_FALSE(QFileInfo::exists(program + u"Temp/a.bin"_s));
    EXPECT_FALSE(QFileInfo::exists(program + u"a.bin"_s));

    ui = RecordingUpdateUi();
    EXPECT_EQ(runWith(manifestXml({{u"a.bin"_s, server.url("/a.bin"), md5Of(body).toLower()}})),
              UpdateRun::Result::Updated);
    EXPECT_EQ(readFileBytes(program + u"a.bin"_s), body);
}

TEST_F(UpdateRunTest, AFileThatCannotBePutInPlaceIsNotASuccess) {
    server.serveFile("/f.bin", body);
    QDir().mkpath(program + u"f.bin"_s); // a folder where the file should go
    EXPECT_EQ(runWith(manifestXml({{u"f.bin"_s, server.url("/f.bin"), md5Of(body)}})),
              UpdateRun::Result::Failed);
    EXPECT_EQ(ui.messages, QStringList{u"复制 %1 文件失败"_s.arg(program + u"Temp/f.bin"_s)});
    EXPECT_FALSE(ui.hints.contains(u"更新本地文件完毕"_s));
}

TEST_F(UpdateRunTest, ArchivesAreUnpackedIntoTheTargetFolderOrRefused) {
    QTemporaryDir zipDir;
    const QString good = zipDir.filePath(u"data.zip"_s);
    ASSERT_TRUE(writeZipArchive(good, {{u"data.db"_s, "database"}, {u"inner/x.txt"_s, "x"}}));
    const QString evil = zipDir.filePath(u"evil.zip"_s);
    ASSERT_TRUE(writeZipArchive(evil, {{u"ok.txt"_s, "ok"}, {u"..\\escaped.txt"_s, "evil"}}));
    const QString self = zipDir.filePath(u"dozevevaza.zip"_s);
    ASSERT_TRUE(writeZipArchive(self, {{u"dozevevaza"_s, "new program"}}));
    server.serveFile("/data.zip", readFileBytes(good));
    server.serveFile("/evil.zip", readFileBytes(evil));
    server.serveFile("/dozevevaza.zip", readFileBytes(self));

    UpdateRun run(program, program + u"dozevevaza"_s, ui);
    EXPECT_EQ(runWith(manifestXml({{u"data.db"_s, server.url("/data.zip"),
                                    md5Of(readFileBytes(good)), u"sub"_s},
                                   {u"dozevevaza"_s, server.url("/dozevevaza.zip"), {}}}),
                      &run),
              UpdateRun::Result::Updated);
    EXPECT_EQ(readFileBytes(program + u"sub/data.db"_s), "database");
    EXPECT_TRUE(QFileInfo::exists(program + u"sub/inner/x.txt"_s));
    EXPECT_FALSE(QFileInfo::exists(program + u"Temp/data.zip"_s));
    EXPECT_TRUE(run.ownExecutableStaged());
    EXPECT_EQ(readFileBytes(program + u"Temp/dozevevaza"_s), "new program");
    EXPECT_FALSE(QFileInfo::exists(program + u"dozevevaza"_s));

    ui = RecordingUpdateUi();
    EXPECT_EQ(runWith(manifestXml({{u"e.txt"_s, server.url("/evil.zip"), {}, u"plug"_s}})),
              UpdateRun::Result::Failed);
    EXPECT_EQ(ui.messages, QStringList{u"复制 %1 文件失败"_s.arg(program + u"Temp/e.zip"_s)});
    EXPECT_FALSE(QFileInfo::exists(program + u"escaped.txt"_s));
    EXPECT_FALSE(QFileInfo::exists(program + u"plug/ok.txt"_s));
    EXPECT_TRUE(errorLog().contains(u"拒绝"_s));
}

TEST_F(UpdateRunTest, ManifestFailuresPromptAndNothingToDoSaysSo) {
    for (const QByteArray& bad : {QByteArray("<html>broken"), QByteArray()}) {
        ui = RecordingUpdateUi();
        if (bad.isEmpty())
            server.serveStatus("/manifest.xml", 404);
        UpdateRun run(program, program + u"dozevevaza"_s, ui);
        run.setManifestUrl(server.url("/manifest.xml"));
        if (!bad.isEmpty())
            server.serveFile("/manifest.xml", bad);
        EXPECT_EQ(run.run(), UpdateRun::Result::Failed);
        EXPECT_EQ(ui.prompts.size(), 1);
        EXPECT_TRUE(ui.hints.constLast().startsWith(u"升级过程中出现如下错误："_s));
    }
    EXPECT_TRUE(ui.prompts[0].contains(u"服务器返回 HTTP 404"_s)) << ui.prompts[0].toStdString();

    ui = RecordingUpdateUi();
    EXPECT_EQ(runWith(manifestXml({}, {u"DVZ-SLEEPER-TEST"_s})), UpdateRun::Result::NothingToDo);
    EXPECT_EQ(ui.hints.constLast(), u"当前系统及文件都是最新的，无需更新");
    EXPECT_EQ(ui.messages, QStringList{u"当前系统及文件都是最新的，无需更新！"_s});
}

TEST_F(UpdateRunTest, AddressesByTheirSchemeAbortAndStartUpList) {
    server.serveFile("/f.bin", body);
    writeFileBytes(program + u"tool.sh"_s, "#!/bin/sh\n");
    const QString upper = server.url("/f.bin").replace(u"http://"_s, u"HTTP://"_s);
    EXPECT_EQ(
        runWith(manifestXml({{u"f.bin"_s, upper, {}}, {u"g.bin"_s, u"file:///c:/a.zip"_s, {}}}, {},
                            {u"tool.sh"_s, u"missing.exe"_s})),
        UpdateRun::Result::Failed);
    EXPECT_EQ(ui.messages, QStringList{u"不可识别的地址"_s});
    // All or nothing: the good download waits in Temp/ and nothing is installed.
    EXPECT_FALSE(QFileInfo::exists(program + u"f.bin"_s));
    EXPECT_TRUE(ui.openedPrograms.isEmpty()); // only a complete update starts programs

    ui = RecordingUpdateUi();
    QFile::remove(program + u"f.bin"_s);
    EXPECT_EQ(runWith(manifestXml({{u"f.bin"_s, server.url("/f.bin"), {}}}, {},
                                  {u"tool.sh"_s, u"missing.exe"_s})),
              UpdateRun::Result::Updated);
    EXPECT_EQ(ui.openedPrograms, QStringList{program + u"tool.sh"_s});

    ui = RecordingUpdateUi();
    QFile::remove(program + u"f.bin"_s);
    server.clearRequests();
    UpdateRun run(program, program + u"dozevevaza"_s, ui);
    run.requestAbort();
    EXPECT_EQ(runWith(manifestXml({{u"f.bin"_s, server.url("/f.bin"), {}}}), &run),
              UpdateRun::Result::Aborted);
    EXPECT_EQ(ui.hints.constLast(), u"下载已被用户中断");
    EXPECT_TRUE(transferLog(server).empty());
    EXPECT_FALSE(QFileInfo::exists(program + u"f.bin"_s));
}

TEST_F(UpdateRunTest, FtpWithUserAnonymousAndResume) {
    QTemporaryDir served;
    writeFileBytes(served.filePath(u"pub/app/f.bin"_s), body);
    writeFileBytes(served.filePath(u"g.bin"_s), patternBytes(5000, 1));
    FtpTestServer ftp(served.path());
    ASSERT_TRUE(ftp.started());
    const QString host = u"127.0.0.1:%1"_s.arg(ftp.port());
    writeFileBytes(program + u"Temp/h.bin"_s, body.left(20480));
    ui.ftpPassword = u"pw"_s;
    EXPECT_EQ(runWith(manifestXml(
                  {{u"f.bin"_s, u"ftp://user:pw@%1/pub/app/f.bin"_s.arg(host), md5Of(body)},
                   {u"g.bin"_s, u"ftp://%1/g.bin"_s.arg(host), {}},
                   {u"h.bin"_s, u"ftp://user@%1/pub/app/f.bin"_s.arg(host), md5Of(body)}})),
              UpdateRun::Result::Updated);
    EXPECT_EQ(ui.passwordQuestions, 1);
    EXPECT_EQ(readFileBytes(program + u"f.bin"_s), body);
    EXPECT_EQ(readFileBytes(program + u"h.bin"_s), body);
    EXPECT_EQ(readFileBytes(program + u"g.bin"_s), patternBytes(5000, 1));
    EXPECT_TRUE(ui.prompts.isEmpty());
    // The staged h.bin was resumed: only the missing 4520 bytes crossed the wire.
    EXPECT_TRUE(ftp.log().contains(u"bytes=4520"_s)) << ftp.log().toStdString();
}

TEST_F(UpdateRunTest, FtpFailuresKeepCredentialsOutOfTheLog) {
    QTemporaryDir served;
    writeFileBytes(served.filePath(u"f.bin"_s), body);
    FtpTestServer ftp(served.path());
    ASSERT_TRUE(ftp.started());
    const QString url = u"ftp://user:secretword@127.0.0.1:%1/f.bin"_s.arg(ftp.port());
    EXPECT_EQ(runWith(manifestXml({{u"f.bin"_s, url, {}}})), UpdateRun::Result::Failed);
    EXPECT_TRUE(ui.prompts.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(program + u"f.bin"_s));
    EXPECT_TRUE(errorLog().contains(u"FTP"_s));
    EXPECT_FALSE(errorLog().contains(u"secretword"_s));

    ui = RecordingUpdateUi();
    EXPECT_EQ(
        runWith(manifestXml(
            {{u"f.bin"_s, u"ftp://user:pw@127.0.0.1:%1/f.bin"_s.arg(ftp.port()), md5Of(body)}})),
        UpdateRun::Result::Updated);
    EXPECT_EQ(readFileBytes(program + u"f.bin"_s), body);
}

TEST_F(UpdateRunTest, HttpsNeedsACertificateItCanVerify) {
    const std::string fixtures = DVZ_SOURCE_DIR "/tests/net/fixtures/";
    httplib::SSLServer https((fixtures + "loopback-cert.pem").c_str(),
                             (fixtures + "loopback-key.pem").c_str());
    std::atomic<int> hits = 0;
    https.Get("/manifest.xml", [&](const httplib::Request&, httplib::Response& response) {
        ++hits;
        response.set_content(manifestXml({}).toStdString(), "text/xml");
    });
    const int port = https.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { https.listen_after_bind(); });
    UpdateRun run(program, program + u"dozevevaza"_s, ui);
    run.setManifestUrl(u"https://127.0.0.1:%1/manifest.xml"_s.arg(port));
    EXPECT_EQ(run.run(), UpdateRun::Result::Failed);
    https.stop();
    serving.join();
    ASSERT_EQ(ui.prompts.size(), 1);
    EXPECT_TRUE(ui.prompts[0].contains(u"安全连接失败（证书无法验证或加密协商失败）"_s))
        << ui.prompts[0].toStdString();
    EXPECT_EQ(hits, 0);
}

TEST_F(UpdateRunTest, TheSameFileNameInTwoFoldersInstallsEachItsOwnFile) {
    const QByteArray a = patternBytes(15000, 1);
    const QByteArray b = patternBytes(12000, 2);
    server.serveFile("/a/x.txt", a);
    server.serveFile("/b/x.txt", b);
    writeFileBytes(program + u"x.txt"_s, "old");
    writeFileBytes(program + u"sub/x.txt"_s, "old sub");
    EXPECT_EQ(runWith(manifestXml({{u"x.txt"_s, server.url("/a/x.txt"), md5Of(a)},
                                   {u"x.txt"_s, server.url("/b/x.txt"), md5Of(b), u"sub"_s}})),
              UpdateRun::Result::Updated);
    EXPECT_EQ(readFileBytes(program + u"x.txt"_s), a);
    EXPECT_EQ(readFileBytes(program + u"sub/x.txt"_s), b);
    EXPECT_EQ(ui.prompts, QStringList());
    EXPECT_EQ(ui.messages, QStringList{u"恭喜您，程序已经升级到最新版本！"_s});
}

// One entry that cannot be installed keeps every other entry out as well; the hint says why.
TEST_F(UpdateRunTest, AnUpdateIsInstalledWholeOrNotAtAll) {
    QTemporaryDir served;
    const QByteArray good = patternBytes(9000, 5);
    server.serveFile("/good.txt", good);
    server.serveFile("/plain.bin", body);
    const QString escaping = served.filePath(u"escaping.zip"_s);
    ASSERT_TRUE(writeZipArchive(escaping, {{u"ok.txt"_s, "ok"}, {u"../escaped.txt"_s, "evil"}}));
    server.serveFile("/escaping.zip", readFileBytes(escaping));
    const QByteArray damaged = damagedZip(served.filePath(u"damaged.zip"_s));
    ASSERT_FALSE(damaged.isEmpty());
    server.serveFile("/damaged.zip", damaged);
    writeFileBytes(served.filePath(u"data.cut"_s), body);
    FtpTestServer ftp(served.path());
    ASSERT_TRUE(ftp.started());
    const QString cutUrl = u"ftp://127.0.0.1:%1/data.cut"_s.arg(ftp.port());

    struct Row {
        const char* name;
        ListedFile bad;
        const char* blockedTarget; // a folder where the bad entry's file goes
        const char* reason;        // in the last hint
    };
    const Row rows[] = {
        {"wrong checksum",
         {u"plain.bin"_s, server.url("/plain.bin"), u"0123456789ABCDEF0123456789ABCDEF"_s},
         nullptr,
         "校验"},
        {"archive member leading out",
         {u"e.txt"_s, server.url("/escaping.zip"), md5Of(readFileBytes(escaping)), u"plug"_s},
         nullptr,
         "拒绝"},
        {"second archive member damaged",
         {u"d.txt"_s, server.url("/damaged.zip"), md5Of(damaged), u"plug"_s},
         nullptr,
         "d.zip"},
        {"FTP transfer cut off", {u"data.bin"_s, cutUrl, md5Of(body)}, nullptr, "FTP"},
        {"install step fails after the good file was replaced",
         {u"plain.bin"_s, server.url("/plain.bin"), md5Of(body)},
         "plain.bin",
         "文件夹"},
    };
    for (const Row& row : rows) {
        QDir(program).removeRecursively();
        writeFileBytes(program + u"good.txt"_s, "old good");
        if (row.blockedTarget)
            QDir().mkpath(program + QString::fromUtf8(row.blockedTarget));
        const auto before = folderSnapshot(program);
        ui = RecordingUpdateUi();
        EXPECT_EQ(
            runWith(manifestXml({{u"good.txt"_s, server.url("/good.txt"), md5Of(good)}, row.bad})),
            UpdateRun::Result::Failed)
            << row.name;
        EXPECT_EQ(folderSnapshot(program), before) << row.name;
        EXPECT_FALSE(QFileInfo::exists(program + u"plug"_s)) << row.name;
        EXPECT_FALSE(QFileInfo::exists(program + u"escaped.txt"_s)) << row.name;
        EXPECT_FALSE(QFileInfo::exists(program + u"Temp/~replaced"_s)) << row.name;
        ASSERT_FALSE(ui.hints.isEmpty()) << row.name;
        EXPECT_TRUE(ui.hints.constLast().startsWith(u"升级过程中出现如下错误："_s)) << row.name;
        EXPECT_TRUE(ui.hints.constLast().contains(QString::fromUtf8(row.reason)))
            << row.name << ": " << ui.hints.constLast().toStdString();
        EXPECT_FALSE(ui.messages.contains(u"恭喜您，程序已经升级到最新版本！"_s)) << row.name;
    }
}

// A partial download in Temp/ is continued only for the version of the file it was begun with.
TEST_F(UpdateRunTest, APartialDownloadIsResumedOnlyAgainstTheSameVersion) {
    const QByteArray older = patternBytes(25000, 7);
    server.serveFile("/f.bin", body);
    struct Row {
        const char* name;
        QByteArray storedValidator; // "" writes none
        std::vector<std::string> requests;
    };
    const Row rows[] = {
        {"same version", "ETag " + ScriptedHttpServer::etagOf(body), {"HEAD", "GET 20480-25000"}},
        {"older version",
         "ETag " + ScriptedHttpServer::etagOf(older),
         {"HEAD", "GET 0-10239", "GET 10240-20479", "GET 20480-25000"}},
        {"no validator kept", {}, {"HEAD", "GET 0-10239", "GET 10240-20479", "GET 20480-25000"}},
    };
    for (const Row& row : rows) {
        QDir(program).removeRecursively();
        // What an earlier run fetched: of the same file, or of the older one.
        const QByteArray& partial = row.name == std::string("same version") ? body : older;
        writeFileBytes(program + u"Temp/f.bin"_s, partial.left(20480));
        if (!row.storedValidator.isEmpty())
            writeFileBytes(program + u"Temp/f.bin.validator"_s, row.storedValidator);
        server.clearRequests();
        // No checksum: only the resume decision keeps the file whole.
        EXPECT_EQ(runWith(manifestXml({{u"f.bin"_s, server.url("/f.bin"), {}}})),
                  UpdateRun::Result::Updated)
            << row.name;
        EXPECT_EQ(transferLog(server), row.requests) << row.name;
        EXPECT_EQ(readFileBytes(program + u"f.bin"_s), body) << row.name;
        EXPECT_FALSE(QFileInfo::exists(program + u"Temp/f.bin.validator"_s)) << row.name;
    }
}

TEST_F(UpdateRunTest, AnInstalledArchiveWithACheckCodeCountsAsCurrent) {
    QTemporaryDir zipDir;
    const QString first = zipDir.filePath(u"1.zip"_s);
    const QString second = zipDir.filePath(u"2.zip"_s);
    ASSERT_TRUE(writeZipArchive(first, {{u"data.db"_s, "first"}}));
    ASSERT_TRUE(writeZipArchive(second, {{u"data.db"_s, "second"}}));
    QSettings(program + u"Update.ini"_s, QSettings::IniFormat)
        .setValue(u"Web/UpdateInfoUrl"_s, u"http://kept/UpdateInfo.xml"_s);
    struct Row {
        const char* name;
        QString archive;
        UpdateRun::Result result;
        const char* installed;
    };
    const Row rows[] = {
        {"first install", first, UpdateRun::Result::Updated, "first"},
        {"the same archive again", first, UpdateRun::Result::NothingToDo, "first"},
        {"a new archive", second, UpdateRun::Result::Updated, "second"},
        {"the new archive again", second, UpdateRun::Result::NothingToDo, "second"},
    };
    for (const Row& row : rows) {
        server.serveFile("/data.zip", readFileBytes(row.archive));
        server.clearRequests();
        ui = RecordingUpdateUi();
        EXPECT_EQ(runWith(manifestXml({{u"data.db"_s, server.url("/data.zip"),
                                        md5Of(readFileBytes(row.archive)), u"sub"_s}})),
                  row.result)
            << row.name;
        EXPECT_EQ(readFileBytes(program + u"sub/data.db"_s), row.installed) << row.name;
        if (row.result == UpdateRun::Result::NothingToDo) {
            EXPECT_TRUE(transferLog(server).empty()) << row.name;
        }
    }
    // The address the configuration button keeps is left alone.
    EXPECT_EQ(QSettings(program + u"Update.ini"_s, QSettings::IniFormat)
                  .value(u"Web/UpdateInfoUrl"_s)
                  .toString(),
              u"http://kept/UpdateInfo.xml");
    // A file removed by hand is missing, whatever Update.ini remembers.
    QFile::remove(program + u"sub/data.db"_s);
    EXPECT_EQ(runWith(manifestXml({{u"data.db"_s, server.url("/data.zip"),
                                    md5Of(readFileBytes(second)), u"sub"_s}})),
              UpdateRun::Result::Updated);
}

// The kill list ends the program's own processes, and only when an update is being installed.
TEST_F(UpdateRunTest, ListedProgramsAreEndedOnlyFromTheProgramFolderAndOnlyToInstall) {
    QTemporaryDir elsewhere;
    server.serveFile("/f.bin", body);
    struct Row {
        const char* name;
        QString checkCode;
        bool fileCurrent;
        bool insideEnded;
    };
    const Row rows[] = {
        {"nothing to do", md5Of(body), true, false},
        {"the download fails", u"0123456789ABCDEF0123456789ABCDEF"_s, false, false},
        {"an update is installed", md5Of(body), false, true},
    };
    for (const Row& row : rows) {
        QFile::remove(program + u"f.bin"_s);
        if (row.fileCurrent)
            writeFileBytes(program + u"f.bin"_s, body);
        QList<std::shared_ptr<QProcess>> sleepers;
        for (const QString& folder : QStringList{program, elsewhere.path() + u'/'}) {
            const QString copy = folder + u"dvz-sleeper-test"_s;
            if (!QFileInfo::exists(copy)) {
                ASSERT_TRUE(QFile::copy(u"/bin/sleep"_s, copy));
            }
            auto process = std::make_shared<QProcess>();
            process->start(copy, {u"30"_s});
            ASSERT_TRUE(process->waitForStarted());
            sleepers << process;
        }
        ui = RecordingUpdateUi();
        runWith(manifestXml({{u"f.bin"_s, server.url("/f.bin"), row.checkCode}},
                            {u"DVZ-SLEEPER-TEST"_s}));
        EXPECT_EQ(!processAlive(sleepers[0]->processId()), row.insideEnded) << row.name;
        EXPECT_TRUE(processAlive(sleepers[1]->processId())) << row.name;
        for (const auto& process : sleepers) {
            process->kill();
            process->waitForFinished(5000);
        }
    }
}

TEST_F(UpdateRunTest, StartUpProgramsOutsideTheProgramFolderRefuseTheManifest) {
    server.serveFile("/f.bin", body);
    EXPECT_EQ(runWith(manifestXml({{u"f.bin"_s, server.url("/f.bin"), {}}}, {},
                                  {u"..\\..\\outside\\x.sh"_s})),
              UpdateRun::Result::Failed);
    EXPECT_TRUE(ui.openedPrograms.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(program + u"f.bin"_s));
    ASSERT_EQ(ui.prompts.size(), 1);
    EXPECT_TRUE(ui.prompts[0].contains(u"程序文件夹之外"_s));
}

// A server that dribbles its bytes is given up instead of holding the update for hours.
TEST_F(UpdateRunTest, ATransferBelowTheMinimumRateFailsInChinese) {
    server.serveFile("/f.bin", body, Mode::Dribble);
    UpdateRun run(program, program + u"dozevevaza"_s, ui);
    run.setMinimumTransferRate(1024, 2); // the rate counts, not the window's length
    EXPECT_EQ(runWith(manifestXml({{u"f.bin"_s, server.url("/f.bin"), {}}}), &run),
              UpdateRun::Result::Aborted);
    ASSERT_EQ(ui.prompts.size(), 1);
    EXPECT_TRUE(ui.prompts[0].contains(u"传输太慢或服务器没有响应"_s))
        << ui.prompts[0].toStdString();
    // The user reads the reason in Chinese, not libcurl's English.
    EXPECT_FALSE(ui.prompts[0].contains(u"Operation"_s)) << ui.prompts[0].toStdString();
    EXPECT_FALSE(QFileInfo::exists(program + u"f.bin"_s));
}

TEST_F(UpdateRunTest, AManifestOverOneMegabyteIsAFailedFetch) {
    const QByteArray head = manifestXml({}).replace("</UpdateInfo>", "<!--");
    const QByteArray tail = "--></UpdateInfo>";
    struct Row {
        const char* name;
        qint64 size;
        UpdateRun::Result result;
    };
    const Row rows[] = {
        {"exactly 1 MB", UpdateRun::kManifestMaxBytes, UpdateRun::Result::NothingToDo},
        {"one byte more", UpdateRun::kManifestMaxBytes + 1, UpdateRun::Result::Failed},
    };
    for (const Row& row : rows) {
        ui = RecordingUpdateUi();
        const QByteArray padding(row.size - head.size() - tail.size(), 'x');
        EXPECT_EQ(runWith(head + padding + tail), row.result) << row.name;
        if (row.result == UpdateRun::Result::Failed) {
            ASSERT_EQ(ui.prompts.size(), 1) << row.name;
            EXPECT_TRUE(ui.prompts[0].contains(u"升级信息超过 1 MB"_s)) << row.name;
        }
    }
}
