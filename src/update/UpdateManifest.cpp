#include "update/UpdateManifest.h"

#include "update/UpdatePaths.h"

#include <QDomDocument>

namespace {

QString childText(const QDomElement& parent, const QString& name) {
    return parent.firstChildElement(name).text().trimmed();
}

// The list starts at the first child with the item's tag and takes every following sibling
// whatever its name: published manifests rely on that reading.
QList<QDomElement> listItems(const QDomElement& root, const QString& list, const QString& item) {
    QList<QDomElement> items;
    for (QDomElement element = root.firstChildElement(list).firstChildElement(item);
         !element.isNull(); element = element.nextSiblingElement())
        items << element;
    return items;
}

QStringList listTexts(const QDomElement& root, const QString& list) {
    QStringList texts;
    for (const QDomElement& element : listItems(root, list, QStringLiteral("AppName")))
        texts << element.text().trimmed();
    return texts;
}

} // namespace

std::optional<UpdateManifest> UpdateManifest::parse(const QByteArray& body, QString* error) {
    QDomDocument document;
    QString message;
    int line = 0;
    int column = 0;
    if (!document.setContent(body, &message, &line, &column)) {
        if (error)
            *error = QStringLiteral("升级信息不是有效的 XML（第 %1 行第 %2 列：%3）")
                         .arg(line)
                         .arg(column)
                         .arg(message);
        return std::nullopt;
    }
    const QDomElement root = document.documentElement();
    UpdateManifest manifest;
    manifest.appVersion = childText(root, QStringLiteral("AppVersion"));
    manifest.updateMsg = childText(root, QStringLiteral("UpdateMsg"));
    manifest.startUpList = listTexts(root, QStringLiteral("StartUpList"));
    // A program started after the update is one of the program's own files.
    for (const QString& program : std::as_const(manifest.startUpList)) {
        if (!program.isEmpty() && !staysInsideProgramFolder(program)) {
            if (error)
                *error = QStringLiteral("升级信息中要启动的程序位于程序文件夹之外：") + program;
            return std::nullopt;
        }
    }
    manifest.killTaskList = listTexts(root, QStringLiteral("KillTaskList"));
    for (const QDomElement& file :
         listItems(root, QStringLiteral("FileList"), QStringLiteral("File"))) {
        ManifestFile entry;
        entry.fileName = childText(file, QStringLiteral("FileName"));
        entry.installPath = childText(file, QStringLiteral("InstallPath"));
        entry.version = childText(file, QStringLiteral("Version"));
        entry.modifyDate = childText(file, QStringLiteral("ModifyDate"));
        entry.checkCode = childText(file, QStringLiteral("CheckCode"));
        entry.updateMode = childText(file, QStringLiteral("UpdateMode"));
        entry.downLoadUrl = childText(file, QStringLiteral("DownLoadUrl"));
        // Like an archive member leading out of its folder, one such entry refuses the whole
        // manifest: the update must not write outside the program and staging folders.
        if (!staysInsideFolders(entry.installPath, entry.fileName, entry.downLoadUrl)) {
            if (error)
                *error = QStringLiteral("升级信息中的文件位置超出程序文件夹：") +
                         entry.installPath + u' ' + entry.fileName;
            return std::nullopt;
        }
        manifest.files << entry;
    }
    return manifest;
}
