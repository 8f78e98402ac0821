/*
 * Builds the demo update from one fixed list of two files, created on first use and shared by the
 * lookup, checksum and manifest code. Because of this, every CheckCode in the manifest is the MD5
 * of the exact bytes served under that name. The manifest lists each file's download address,
 * install folder and checksum.
 */
#include "UpdateSite.h"

#include <QCryptographicHash>
#include <QXmlStreamWriter>

using namespace Qt::StringLiterals;

namespace {

QByteArray releaseNotes() {
    return u"多泽维瓦扎数据采集 %1（演示用的升级）\n"
           "\n"
           "这是地图模拟器提供的升级，只为在离线演示中看到检查升级和升级窗口的工作过程。\n"
           "它只在程序文件夹的 update-demo 文件夹里放入两个示例文件，不改动程序本身。\n"_s
               .arg(QString::fromLatin1(UpdateSite::kPublishedVersion))
               .toUtf8();
}

// A file of some size, so that the progress bar moves through several ranges.
QByteArray sampleData() {
    // Filled from a fixed seed by a linear congruential step, taking the top 8 bits of the state
    // for each byte. The content and its MD5 are therefore identical on every run.
    QByteArray data(200 * 1024, Qt::Uninitialized);
    quint32 state = 2026;
    for (char& byte : data) {
        state = state * 1664525u + 1013904223u;
        byte = char(state >> 24);
    }
    return data;
}

} // namespace

const QList<UpdateSite::File>& UpdateSite::files() {
    // This function-local static is built once. References and pointers into it stay valid for the
    // life of the process.
    static const QList<File> files = {
        {u"whatsnew.txt"_s, u"update-demo"_s, releaseNotes()},
        {u"sample-data.bin"_s, u"update-demo"_s, sampleData()},
    };
    return files;
}

// Exact, case-sensitive name match. A name not in the list gives null.
const UpdateSite::File* UpdateSite::file(const QString& name) {
    for (const File& f : files())
        if (f.name == name)
            return &f;
    return nullptr;
}

QByteArray UpdateSite::md5(const File& file) {
    // Gives 32 uppercase hex characters.
    return QCryptographicHash::hash(file.body, QCryptographicHash::Md5).toHex().toUpper();
}

SimReply UpdateSite::manifest(const ServiceRequest& request) {
    QByteArray xml;
    QXmlStreamWriter out(&xml);
    out.setAutoFormatting(true);
    out.writeStartDocument();
    out.writeStartElement(u"UpdateInfo"_s);
    out.writeTextElement(u"AppVersion"_s, QString::fromLatin1(kPublishedVersion));
    out.writeTextElement(u"UpdateMsg"_s,
                         u"演示用的升级：下载两个示例文件到程序文件夹的 update-demo 文件夹。"_s);
    out.writeEmptyElement(u"StartUpList"_s);
    out.writeEmptyElement(u"KillTaskList"_s);
    out.writeStartElement(u"FileList"_s);
    for (const File& f : files()) {
        out.writeStartElement(u"File"_s);
        out.writeTextElement(u"FileName"_s, f.name);
        // Plain concatenation: kFilesPath begins with a slash, so a baseUrl ending in one yields a
        // double slash.
        out.writeTextElement(u"DownLoadUrl"_s,
                             request.baseUrl + QString::fromLatin1(kFilesPath) + f.name);
        out.writeTextElement(u"UpdateMode"_s, QString());
        out.writeTextElement(u"Version"_s, QString());
        out.writeTextElement(u"ModifyDate"_s, u"2026-12-01 00:00:00"_s);
        out.writeTextElement(u"InstallPath"_s, f.installPath);
        out.writeTextElement(u"CheckCode"_s, QString::fromLatin1(md5(f)));
        out.writeEndElement();
    }
    // Closes FileList, then UpdateInfo, before ending the document.
    out.writeEndElement();
    out.writeEndElement();
    out.writeEndDocument();
    return {200, QByteArrayLiteral("text/xml; charset=utf-8"), xml};
}
