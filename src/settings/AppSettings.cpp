#include "settings/AppSettings.h"

#include "common/FileHelpers.h"
#include "common/TextHelpers.h"

#include <QSettings>

using namespace Qt::StringLiterals;

namespace {

const QString kRuleKey = u"A/quchongType"_s;
const QString kKeyKey = u"B/qqKey"_s;

// QSettings splits a value at commas; a hand-edited key with a comma is still one text.
QString textValue(const QVariant& value) {
    return value.typeId() == QMetaType::QStringList ? value.toStringList().join(u',')
                                                    : value.toString();
}

} // namespace

AppSettings::AppSettings(QObject* parent) : QObject(parent) {}

QString AppSettings::defaultKey() {
    return u"QH3MN-WP8XA-LC2TJ-RG5YE-NB9UK-SZ6QD"_s;
}

QString AppSettings::iniPathIn(const QString& workingFolder) {
    return workingFolder + u"/app/app.ini"_s;
}

void AppSettings::setDedupMode(DedupMode mode) {
    if (mode == m_dedupMode)
        return;
    m_dedupMode = mode;
    emit changed();
}

QString AppSettings::trimmedKey() const {
    return trimSpaceAndControl(m_key);
}

void AppSettings::setKey(const QString& key) {
    if (key == m_key)
        return;
    m_key = key;
    emit changed();
}

void AppSettings::load(const QString& workingFolder) {
    createDirIfMissing(workingFolder + u"/app"_s);
    m_iniPath = iniPathIn(workingFolder);
    const QSettings ini(m_iniPath, QSettings::IniFormat);

    bool isNumber = false;
    const int rule = ini.value(kRuleKey).toString().trimmed().toInt(&isNumber);
    // Only 1 selects the all-fields rule; every other number means the phone rule.
    setDedupMode(!isNumber || rule == 1 ? DedupMode::AllFields : DedupMode::Phone);

    if (m_key.isEmpty())
        setKey(textValue(ini.value(kKeyKey)));
}

bool AppSettings::save() const {
    if (m_iniPath.isEmpty())
        return false;
    QSettings ini(m_iniPath, QSettings::IniFormat);
    ini.setValue(kKeyKey, trimmedKey());
    ini.setValue(kRuleKey, static_cast<int>(m_dedupMode));
    ini.sync();
    return ini.status() == QSettings::NoError;
}
