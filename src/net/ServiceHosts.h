#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// Base addresses (scheme://host[:port], no trailing slash) of the map services, the update
// server and the program's web site. The public defaults can be replaced per key by the
// [hosts] section of app/hosts.ini in the working folder, which is how tests and offline demos
// point every source at a local simulator.
//
// One key is not a base: "tiles", the address template of the map tab's background tiles
// (http(s) with {x}, {y} and {z}, and optionally {s} for the a, b, c subdomains).
class ServiceHosts {
public:
    static constexpr const char16_t* TilesKey = u"tiles";

    static ServiceHosts defaults();
    // Defaults, then the overrides of <workingFolder>/app/hosts.ini when that file exists.
    static ServiceHosts forWorkingFolder(const QString& workingFolder);
    static QString iniPathIn(const QString& workingFolder);
    static QStringList keys();

    // Replaces the base of every known key that the file's [hosts] section sets to a non-empty
    // value; unknown keys and a missing file change nothing.
    void loadOverrides(const QString& iniPath);
    // What makes a hosts file unusable, one text per fault (no [hosts] section, an unknown key,
    // a value that is not an http(s) base address); empty for a good file.
    static QStringList problemsIn(const QString& iniPath);
    void setBase(const QString& key, const QString& base);

    // The base for a key, or an empty text for a key that is not in the table.
    QString base(const QString& key) const;

private:
    QHash<QString, QString> m_bases;
};
