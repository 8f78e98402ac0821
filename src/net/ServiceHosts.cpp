#include "net/ServiceHosts.h"

#include <QFileInfo>
#include <QSettings>

#include <array>
#include <utility>

namespace {

struct HostDefault {
    const char16_t* key;
    const char16_t* base;
};

constexpr std::array<HostDefault, 10> kDefaults{{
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
}};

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
    if (!QFileInfo(iniPath).isFile())
        return;
    QSettings ini(iniPath, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("hosts"));
    for (const QString& key : keys()) {
        const QVariant value = ini.value(key);
        // QSettings splits a value at commas; an address with a comma is still one address.
        const QString text = value.typeId() == QMetaType::QStringList
                                 ? value.toStringList().join(u',')
                                 : value.toString();
        if (!text.trimmed().isEmpty())
            setBase(key, text.trimmed());
    }
}

void ServiceHosts::setBase(const QString& key, const QString& base) {
    m_bases.insert(key, withoutTrailingSlashes(base));
}

QString ServiceHosts::base(const QString& key) const {
    return m_bases.value(key);
}
