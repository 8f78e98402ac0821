#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One "File" element of UpdateInfo.xml, every value trimmed; an absent element reads as "".
struct ManifestFile {
    QString fileName;
    QString installPath;
    QString version;
    QString modifyDate;
    QString checkCode;
    QString updateMode;
    QString downLoadUrl;
};

// The update manifest UpdateInfo.xml. The root element may have any name.
struct UpdateManifest {
    QString appVersion;
    QString updateMsg;
    QStringList startUpList;  // programs to start, relative to the program folder
    QStringList killTaskList; // executable names whose processes are ended first
    QList<ManifestFile> files;

    // The XML reader takes the encoding from the document. nullopt and *error on a body that is
    // not well-formed XML, or whose File entry or StartUpList program would lead out of its
    // folder ("..").
    static std::optional<UpdateManifest> parse(const QByteArray& body, QString* error);
};
