// Pure decisions of the updater: versions, manifest lists, paths, freshness, FTP addresses,
// archive member names and the replacement batch.
#include "common/FileVersion.h"
#include "common/ReplaceScript.h"
#include "update/ArchiveExtractor.h"
#include "update/FileFreshness.h"
#include "update/FtpAddress.h"
#include "update/UpdateManifest.h"
#include "update/UpdatePaths.h"
#include "update/UpdateTestFiles.h"
#include "update/VersionCompare.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {} // namespace

TEST(UpdateDecisions, PublishedVersionAgainstTheProgramsVersion) {
    struct Row {
        const char* published;
        bool newer;
    };
    // Numbers, not text: "5.0.0.10" is after "5.0.0.2".
    const Row rows[] = {{"5.0.0.3", true},    {"5.1", true},        {"6", true},
                        {"5.0.0.10", true},   {"10.0.0.0", true},   {"5.0.0.2", false},
                        {" 5.0.0.2 ", false}, {"5.0.0.2.0", false}, {"5.0", false},
                        {"5.0.0.1", false},   {"", false},          {"   ", false}};
    // Every row is judged against 5.0.0.2. The rows show a shorter version such as "5.0" losing,
    // "5.0.0.2.0" counting as equal, and blank text never counting as newer.
    for (const Row& row : rows)
        EXPECT_EQ(isNewerVersion(QString::fromUtf8(row.published), u"5.0.0.2"_s), row.newer)
            << row.published;
}

// A list starts at the first child with the expected name (AppName, File) and then takes every
// later sibling whatever its name. Children before that first one are skipped. Text values are
// trimmed.
TEST(UpdateDecisions, ManifestListsStartAtTheFirstNamedChildAndTakeEverySibling) {
    const QByteArray xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<Update>
  <AppVersion> 5.0.0.3 </AppVersion>
  <UpdateMsg>修复若干问题</UpdateMsg>
  <StartUpList><Other>skipped</Other><AppName> dozevevaza </AppName><Tool>tools\x.exe</Tool></StartUpList>
  <KillTaskList><AppName>a.exe</AppName></KillTaskList>
  <FileList>
    <Note>before the first File: skipped</Note>
    <File><FileName> data.db </FileName><DownLoadUrl>http://h/data.zip</DownLoadUrl>
          <CheckCode>ABC</CheckCode></File>
    <Extra><FileName>b.txt</FileName><InstallPath>.\sub</InstallPath><UpdateMode>版本号</UpdateMode>
          <Version>1.2.3.4</Version><ModifyDate>2019-03-15 10:00:00</ModifyDate></Extra>
  </FileList>
</Update>)";
    QString error;
    const std::optional<UpdateManifest> manifest = UpdateManifest::parse(xml, &error);
    ASSERT_TRUE(manifest) << error.toStdString();
    EXPECT_EQ(manifest->appVersion, u"5.0.0.3");
    EXPECT_EQ(manifest->updateMsg, u"修复若干问题");
    // <Other> is skipped, but <Tool> after the first AppName is kept, and its backslash stays as
    // written.
    EXPECT_EQ(manifest->startUpList, QStringList({u"dozevevaza"_s, u"tools\\x.exe"_s}));
    EXPECT_EQ(manifest->killTaskList, QStringList({u"a.exe"_s}));
    ASSERT_EQ(manifest->files.size(), 2);
    EXPECT_EQ(manifest->files[0].fileName, u"data.db");
    EXPECT_EQ(manifest->files[0].checkCode, u"ABC");
    // A missing InstallPath reads as empty text.
    EXPECT_EQ(manifest->files[0].installPath, u"");
    // <Extra> counts as a file entry because it follows the first File.
    EXPECT_EQ(manifest->files[1].installPath, u".\\sub");
    EXPECT_EQ(manifest->files[1].updateMode, u"版本号");
    EXPECT_EQ(manifest->files[1].modifyDate, u"2019-03-15 10:00:00");

    // The root element's name is not checked, and the error pointer may be null.
    const auto empty = UpdateManifest::parse("<r><AppVersion>1</AppVersion></r>", nullptr);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->files.isEmpty());
    EXPECT_TRUE(empty->updateMsg.isEmpty());
    // A page that is not well-formed XML fails the whole parse and fills the error.
    EXPECT_FALSE(UpdateManifest::parse("<html><body>not found", &error));
    EXPECT_FALSE(error.isEmpty());
    // The bytes are read in the declared GBK encoding, not as UTF-8.
    const QByteArray gbk = QByteArray("<?xml version=\"1.0\" encoding=\"GBK\"?><r><UpdateMsg>") +
                           QByteArray("\xd0\xde\xb8\xb4") + "</UpdateMsg></r>";
    const auto declared = UpdateManifest::parse(gbk, nullptr);
    ASSERT_TRUE(declared);
    EXPECT_EQ(declared->updateMsg, u"修复");
}

// A File entry whose paths lead out of the program or the staging folder refuses the whole
// manifest, as an archive member does; paths that only look like it are kept.
TEST(UpdateDecisions, ManifestEntriesThatLeaveTheirFolderAreRefusedWhole) {
    struct Case {
        const char* installPath;
        const char* fileName;
        bool accepted;
    };
    // Backslashes are separators. A single leading dot of InstallPath is dropped before checking,
    // so "...\\x" becomes "..\\x" and leaves the folder. "..a.dll" is a name, not a parent step,
    // and "sub\\.." ends at the folder itself, which is allowed.
    const Case cases[] = {
        {"", "a.dll", true},
        {".\\sub", "a.dll", true},
        {"..\\x", "a.dll", true}, // the leading dot is dropped: "./x"
        {"sub\\..", "a.dll", true},
        {"", "..a.dll", true},
        {"...\\x", "a.dll", false},
        {"sub\\..\\..", "a.dll", false},
        {"", "..\\..\\etc\\a.dll", false},
        {"", "../a.dll", false},
        {"sub", "..\\..\\a.dll", false},
    };
    for (const Case& c : cases) {
        // A single File entry, so its acceptance decides the whole manifest.
        const QByteArray xml = QByteArray("<r><AppVersion>6</AppVersion><FileList><File><FileName>") +
                               c.fileName + "</FileName><InstallPath>" + c.installPath +
                               "</InstallPath><DownLoadUrl>http://h/a.zip</DownLoadUrl>"
                               "</File></FileList></r>";
        QString error;
        const auto manifest = UpdateManifest::parse(xml, &error);
        EXPECT_EQ(manifest.has_value(), c.accepted) << c.installPath << " " << c.fileName;
        // The refusal text starts with the out-of-folder message, whatever comes after it.
        if (!c.accepted)
            EXPECT_TRUE(error.startsWith(u"升级信息中的文件位置超出程序文件夹"_s));
    }
}

// The programs started after an update are the program's own: one outside refuses the manifest.
TEST(UpdateDecisions, StartUpProgramsOutsideTheProgramFolderAreRefused) {
    struct Case {
        const char* program;
        bool accepted;
    };
    // Paths are resolved with backslashes as separators: "bin\\..\\tool.sh" stays inside, while
    // "bin\\..\\..\\x.sh" climbs out.
    const Case cases[] = {
        {"tool.sh", true},
        {"bin\\tool.sh", true},
        {"bin\\..\\tool.sh", true},
        {"", true}, // an empty entry starts nothing
        {"..\\..\\outside\\x.sh", false},
        {"../x.sh", false},
        {"bin\\..\\..\\x.sh", false},
    };
    for (const Case& c : cases) {
        const QByteArray xml =
            QByteArray("<r><StartUpList><AppName>") + c.program + "</AppName></StartUpList></r>";
        QString error;
        const auto manifest = UpdateManifest::parse(xml, &error);
        EXPECT_EQ(manifest.has_value(), c.accepted) << c.program;
        if (!c.accepted)
            EXPECT_TRUE(error.contains(QString::fromUtf8(c.program))) << error.toStdString();
    }
}

TEST(UpdateDecisions, InstallAndStagingPaths) {
    const QString program = u"/opt/dvz/"_s;
    const QString temp = u"/opt/dvz/Temp/"_s;
    struct Install {
        const char* installPath;
        const char* expected;
    };
    // "" and "." both place the file directly in the program folder. The folder path ends in "/",
    // so ".\\sub" (leading dot dropped, "\\sub" becomes "/sub") gives a double slash. Backslashes
    // become "/".
    for (const Install& row :
         {Install{"", "/opt/dvz/a.dll"}, Install{".", "/opt/dvz/a.dll"},
          Install{"sub", "/opt/dvz/sub/a.dll"}, Install{".\\sub", "/opt/dvz//sub/a.dll"},
          Install{"plugins\\x", "/opt/dvz/plugins/x/a.dll"}})
        EXPECT_EQ(installedFullName(program, QString::fromUtf8(row.installPath), u"a.dll"_s),
                  QString::fromUtf8(row.expected))
            << row.installPath;
    // The double slash is harmless: once cleaned, ".\\sub" and "sub" name the same file.
    EXPECT_EQ(QDir::cleanPath(installedFullName(program, u".\\sub"_s, u"a.dll"_s)),
              QDir::cleanPath(installedFullName(program, u"sub"_s, u"a.dll"_s)));

    struct Staged {
        const char* fileName;
        const char* url;
        const char* expected;
    };
    // The staged name is the entry's name without its last suffix, plus the URL's extension. For
    // example, "lib.v2.so" with ".../lib.tar" gives "lib.v2.tar", and "data.db" with "data.zip"
    // gives "data.zip".
    for (const Staged& row :
         {Staged{"data.db", "http://h/u/data.zip", "/opt/dvz/Temp/data.zip"},
          Staged{"app.exe", "ftp://u:p@h:21/p/app.exe", "/opt/dvz/Temp/app.exe"},
          Staged{"dozevevaza", "http://h/dozevevaza.zip", "/opt/dvz/Temp/dozevevaza.zip"},
          Staged{"lib.v2.so", "http://h.example/x/lib.tar", "/opt/dvz/Temp/lib.v2.tar"},
          // The extension never reaches back over a separator, so it cannot lead out of Temp.
          Staged{"a.txt", "http://h/a.b/../../x", "/opt/dvz/Temp/a"}})
        EXPECT_EQ(stagedFullName(temp, QString::fromUtf8(row.fileName), QString::fromUtf8(row.url)),
                  QString::fromUtf8(row.expected))
            << row.url;
}

TEST(UpdateDecisions, OutOfDateByChecksumVersionOrTime) {
    QTemporaryDir dir;
    const QString plain = dir.filePath(u"plain.bin"_s);
    const QString versioned = dir.filePath(u"versioned.exe"_s);
    // The written time is set on both files so the date rows compare against a known modification
    // time.
    writeFileBytes(plain, "content");
    writeFileBytes(versioned, versionResourceBytes(5, 0, 0, 2));
    const QDateTime written(QDate(2019, 3, 15), QTime(10, 0, 0));
    for (const QString& path : {plain, versioned}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(written, QFileDevice::FileModificationTime));
    }
    const QString md5 = fileMd5Text(plain);
    // Pins the checksum text as upper-case hex, the form the tool produces.
    ASSERT_EQ(md5, u"9A0364B9E99BB480DD25E1F0284C8555");

    struct Row {
        const char* name;
        QString path, mode, version, modifyDate, checkCode;
        bool outOfDate;
    };
    const QString byVersion = u"版本号"_s;
    const Row rows[] = {
        {"missing file", dir.filePath(u"none"_s), {}, {}, {}, {}, true},
        {"checksum equal", plain, {}, {}, {}, md5, false},
        {"checksum in lower case", plain, {}, {}, {}, md5.toLower(), false},
        {"checksum differs", plain, {}, {}, {}, u"00000000000000000000000000000000"_s, true},
        {"checksum decides before the version", versioned, byVersion, u"5.0.0.2"_s, {}, md5, true},
        {"version equal", versioned, byVersion, u"5.0.0.2"_s, {}, {}, false},
        {"version differs", versioned, byVersion, u"5.0.0.3"_s, {}, {}, true},
        {"no version resource reads 0.0.0.0", plain, byVersion, u"5.0.0.2"_s, {}, {}, true},
        {"published a second later", plain, u"时间"_s, {}, u"2019-03-15 10:00:01"_s, {}, true},
        {"published at the same second", plain, {}, {}, u"2019-03-15 10:00:00"_s, {}, false},
        {"published earlier", plain, {}, {}, u"2019-03-15 09:59:59"_s, {}, false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(isFileOutOfDate(row.path, row.mode, row.version, row.modifyDate, row.checkCode),
                  row.outOfDate)
            << row.name;
    EXPECT_EQ(fileVersionText(versioned), u"5.0.0.2");
    EXPECT_EQ(fileVersionText(plain), u"0.0.0.0");
    EXPECT_EQ(fileVersionText(dir.filePath(u"none"_s)), u"0.0.0.0");
}

TEST(UpdateDecisions, FtpAddressParts) {
    struct Row {
        const char* url;
        const char* user;
        const char* password;
        const char* host;
        const char* port;
        const char* directory;
        const char* file;
        bool askPassword;
    };
    // Missing parts take defaults: user "anonymous" with the anonymous password, port 21 and
    // directory "/". A user without a password sets passwordMissing. The password starts at the
    // first colon, so "p:q" stays whole. The port is kept as text even when it is not a number,
    // and the scheme's case does not matter.
    const Row rows[] = {
        {"ftp://user:pw@host:2121/pub/app/f.zip", "user", "pw", "host", "2121", "/pub/app", "f.zip",
         false},
        {"ftp://host/f.zip", "anonymous", kAnonymousFtpPassword, "host", "21", "/", "f.zip", false},
        {"ftp://user@host/f.zip", "user", "", "host", "21", "/", "f.zip", true},
        {"FTP://u:p:q@h:x1/a/f.zip", "u", "p:q", "h", "x1", "/a", "f.zip", false},
    };
    for (const Row& row : rows) {
        const FtpAddress a = FtpAddress::parse(QString::fromUtf8(row.url));
        EXPECT_EQ(a.user, QString::fromUtf8(row.user)) << row.url;
        EXPECT_EQ(a.password, QString::fromUtf8(row.password)) << row.url;
        EXPECT_EQ(a.host, QString::fromUtf8(row.host)) << row.url;
        EXPECT_EQ(a.port, QString::fromUtf8(row.port)) << row.url;
        EXPECT_EQ(a.directory, QString::fromUtf8(row.directory)) << row.url;
        EXPECT_EQ(a.fileName, QString::fromUtf8(row.file)) << row.url;
        EXPECT_EQ(a.passwordMissing, row.askPassword) << row.url;
        // The address shown to the user never carries the password.
        EXPECT_FALSE(a.withoutCredentials().contains(u"pw"_s)) << row.url;
    }
}

TEST(UpdateDecisions, ArchivesThatLeaveTheTargetFolderAreRefusedWhole) {
    QTemporaryDir dir;
    const QString target = dir.filePath(u"target"_s);
    QDir().mkpath(target);
    // Covers parent steps, absolute paths, drive letters with either separator, a UNC name, mixed
    // separators and a bare "..".
    for (const char* hostile : {"../x.txt", "/x.txt", "C:\\x.txt", "c:/x.txt", "\\\\host\\x.txt",
                                "sub/../../x.txt", "sub\\..\\..\\x.txt", ".."}) {
        const QString archive = dir.filePath(u"hostile.zip"_s);
        // A harmless member first: nothing of a refused archive is written.
        ASSERT_TRUE(writeZipArchive(
            archive, {{u"first.txt"_s, "first"}, {QString::fromUtf8(hostile), "evil"}}));
        QString error;
        EXPECT_FALSE(extractZipArchive(archive, target, &error)) << hostile;
        EXPECT_TRUE(error.contains(u"拒绝"_s)) << hostile;
        // The target stays empty, so the whole archive is checked before any member is written.
        EXPECT_TRUE(QDir(target).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot)) << hostile;
        EXPECT_FALSE(QFileInfo::exists(dir.filePath(u"x.txt"_s))) << hostile;
    }
    const QString good = dir.filePath(u"good.zip"_s);
    // "a..b.txt" has dots inside a name, not a parent step, so it is accepted.
    ASSERT_TRUE(writeZipArchive(good, {{u"top.txt"_s, "top"},
                                       {u"inner/deep.txt"_s, "deep"},
                                       {u"a..b.txt"_s, "dots in a name are fine"}}));
    // An existing file is overwritten by the archive's member, from "old" to "top".
    writeFileBytes(target + u"/top.txt"_s, "old");
    QString error;
    ASSERT_TRUE(extractZipArchive(good, target, &error)) << error.toStdString();
    QFile top(target + u"/top.txt"_s);
    ASSERT_TRUE(top.open(QIODevice::ReadOnly));
    EXPECT_EQ(top.readAll(), "top");
    // Intermediate folders of a member such as inner/ are created.
    EXPECT_TRUE(QFileInfo::exists(target + u"/inner/deep.txt"_s));

    const QString notZip = dir.filePath(u"plain.zip"_s);
    writeFileBytes(notZip, "not an archive");
    // Bytes that are not a zip fail with an error of their own. The error is expected to be filled
    // again, not kept from before.
    EXPECT_FALSE(extractZipArchive(notZip, target, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(UpdateDecisions, ReplacementBatchTextIsExact) {
    // The script leaves at once when the staged file is missing. Otherwise it deletes the old file
    // until it is gone, copies the new one in and starts it, deletes the staged copy until that is
    // gone, and finally deletes itself through %0. Trailing spaces and CRLF endings are part of
    // the exact text.
    const QString expected = u"if not exist \"C:\\App\\Temp\\dvz.exe\" goto Exit\r\n"
                             u":DelOld \r\n"
                             u"del \"C:\\App\\dvz.exe\" \r\n"
                             u"if exist \"C:\\App\\dvz.exe\" goto DelOld\r\n"
                             u"copy \"C:\\App\\Temp\\dvz.exe\" \"C:\\App\\dvz.exe\"\r\n"
                             u"start \"\" \"C:\\App\\dvz.exe\"\r\n"
                             u":DelNew\r\n"
                             u"del \"C:\\App\\Temp\\dvz.exe\" \r\n"
                             u"if exist \"C:\\App\\Temp\\dvz.exe\" goto DelNew\r\n"
                             u":Exit\r\n"
                             u"del %0\r\n"
                             u"cls\r\n"
                             u"exit\r\n"_s;
    EXPECT_EQ(replaceBatchText(u"C:\\App\\dvz.exe"_s, u"C:\\App\\Temp\\dvz.exe"_s), expected);
    // 13 lines, each ending in CRLF, including the last.
    EXPECT_EQ(expected.count(u"\r\n"_s), 13);
}
