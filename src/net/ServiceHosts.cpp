/*
 * Keeps a table from key to service base address, filled from the built-in defaults and then, for
 * forWorkingFolder, from the [hosts] section of the working folder's hosts.ini. loadOverrides
 * takes any non-blank value of a known key without checking its form, while problemsIn reads the
 * same file separately and reports what is wrong with it. setBase is the path overrides take into
 * the table and strips trailing slashes, so a stored override never ends with '/'.
 */
#include "net/ServiceHosts.h"

#include <QFileInfo>
#include <QSettings>
#include <QUrl>

#include <array>
#include <utility>

namespace {

struct HostDefault {
    const char16_t* key;
    const char16_t* base;
};

// The order of this table is the order keys() returns, and so the order in which loadOverrides
// reads the file; keys() lists only these entries, so a key missing here can neither be set from
// the file nor be accepted as known by problemsIn.
constexpr std::array<HostDefault, 11> kDefaults{{
    {u"amap_api", u"https://webapi.amap.com"},
    {u"amap_web", u"https://www.amap.com"},
    {u"map360", u"https://ditu.so.com"},
    {u"baidu", u"http://map.baidu.com"},
    {u"sogou", u"http://map.sogou.com"},
    {u"tencent", u"https://apis.map.qq.com"},
    {u"mapbar", u"http://www.mapbar.com"},
    {u"tianditu", u"http://api.tianditu.gov.cn"},
    {u"update", u"https://www.dozevevaza.example"},
    {u"site", u"https://www.dozevevaza.example"},
    // Not a base but the address template of the map tab's background tiles, in GCJ-02 like the
    // points on them.
    {ServiceHosts::TilesKey,
     u"https://webrd01.is.autonavi.com/appmaptile?lang=zh_cn&size=1&scale=1&style=8&x={x}&y={y}&z={z}"},
}};

// QSettings splits a value at commas; an address with a comma is still one address.
QString iniText(const QVariant& value) {
    // Example: a value written as a,b comes back from QSettings as a two-item list and is joined
    // back to the text a,b.
    return value.typeId() == QMetaType::QStringList ? value.toStringList().join(u',')
                                                    : value.toString();
}

bool isHttpBase(const QString& text) {
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"http" || scheme == u"https") && !url.host().isEmpty() &&
           !url.hasQuery() && !url.hasFragment() && url.userInfo().isEmpty();
}

// A tile address template: http(s), a host, and the {x}, {y} and {z} the map fills in.
bool isTileTemplate(const QString& text) {
    if (!text.contains(u"{x}") || !text.contains(u"{y}") || !text.contains(u"{z}"))
        return false;
    // Braces are not valid in a strict URL, so each placeholder, including the optional {s} and
    // {r}, is replaced by 1 before parsing; unlike a base, a template may carry a query.
    QString sample = text;
    for (const char16_t* field : {u"{s}", u"{x}", u"{y}", u"{z}", u"{r}"})
        sample.replace(QString::fromUtf16(field), QStringLiteral("1"));
    const QUrl url(sample, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"http" || scheme == u"https") && !url.host().isEmpty() &&
           url.userInfo().isEmpty();
}

QString withoutTrailingSlashes(QString base) {
    while (base.endsWith(u'/'))
        base.chop(1);
    return base;
}

} // namespace

ServiceHosts ServiceHosts::defaults() {
    ServiceHosts hosts;
    for (const HostDefault& entry : kDefaults)
        hosts.m_bases.insert(QString::fromUtf16(entry.key), QString::fromUtf16(entry.base));
    return hosts;
}

// Overrides are applied over the full default table, so a key the file leaves out or sets blank
// keeps its default.
ServiceHosts ServiceHosts::forWorkingFolder(const QString& workingFolder) {
    ServiceHosts hosts = defaults();
    hosts.loadOverrides(iniPathIn(workingFolder));
    return hosts;
}

QString ServiceHosts::iniPathIn(const QString& workingFolder) {
    return workingFolder + u"/app/hosts.ini";
}

QStringList ServiceHosts::keys() {
    QStringList result;
    for (const HostDefault& entry : kDefaults)
        result << QString::fromUtf16(entry.key);
    return result;
}

void ServiceHosts::loadOverrides(const QString& iniPath) {
    // A missing file, or a path that names a folder, leaves the table as it is.
    if (!QFileInfo(iniPath).isFile())
        return;
    QSettings ini(iniPath, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("hosts"));
    for (const QString& key : keys()) {
        // Only known keys are read, and the value is trimmed before it is stored, so blanks around
        // an address do not reach the table.
        const QString text = iniText(ini.value(key));
        if (!text.trimmed().isEmpty())
            setBase(key, text.trimmed());
    }
}

QStringList ServiceHosts::problemsIn(const QString& iniPath) {
    if (!QFileInfo(iniPath).isFile())
        return {QStringLiteral("文件不存在")};
    QSettings ini(iniPath, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError)
        return {QStringLiteral("文件无法读取或格式有误")};
    if (!ini.childGroups().contains(QStringLiteral("hosts")))
        return {QStringLiteral("没有 [hosts] 段")};
    ini.beginGroup(QStringLiteral("hosts"));
    QStringList problems;
    const QStringList known = keys();
    // Every key in the section is judged on its own, so a file with two faulty keys gives two
    // texts.
    for (const QString& key : ini.childKeys()) {
        if (!known.contains(key)) {
            problems << QStringLiteral("未知的键：") + key;
            continue;
        }
        // An empty value keeps the public address.
        const QString text = iniText(ini.value(key)).trimmed();
        // The tiles key is checked as a template, which needs {x}, {y} and {z}; every other known
        // key is checked as a base.
        if (key == QStringView(ServiceHosts::TilesKey)) {
            if (!text.isEmpty() && !isTileTemplate(text))
                problems << key + QStringLiteral(" 的值不是含 {x}、{y}、{z} 的 http(s) 瓦片地址：") +
                                text;
        } else if (!text.isEmpty() && !isHttpBase(text)) {
            problems << key + QStringLiteral(" 的值不是 http(s) 地址：") + text;
        }
    }
    return problems;
}

void ServiceHosts::setBase(const QString& key, const QString& base) {
    m_bases.insert(key, withoutTrailingSlashes(base));
}

QString ServiceHosts::base(const QString& key) const {
    // QHash::value gives an empty QString for an unknown key.
    return m_bases.value(key);
}
