#pragma once

#include "ServiceRequest.h"
#include "SimReply.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The maker's update server as the program's main edition asks it: the manifest at the fixed
// path and the files it lists, so that the offline demo shows the update check and the updater
// window at work. The manifest gives each file's MD5; the files are served whole, by HEAD and in
// byte ranges, with an ETag, as the updater downloads them.
class UpdateSite {
public:
    static constexpr const char* kManifestPath = "/update/dozevevaza/s/UpdateInfo.xml";
    // Files are served below this path, each under its name.
    static constexpr const char* kFilesPath = "/update/dozevevaza/s/files/";
    // Newer than the program's own version, so the check offers the update.
    static constexpr const char* kPublishedVersion = "5.0.0.3";

    struct File {
        QString name;        // in the address and as the installed file's name
        QString installPath; // folder below the program folder
        QByteArray body;
    };

    static const QList<File>& files();
    // The file of that name, or null.
    static const File* file(const QString& name);
    static QByteArray md5(const File& file);

    static SimReply manifest(const ServiceRequest& request);
};
