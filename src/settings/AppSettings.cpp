/*
 * Keeps the user settings in memory and stores them in an INI file through QSettings. load()
 * records the file path and reads the rule, the spent marks and the shared address, and reads the
 * keys only while none are set. save() writes to that same path, so it returns false until load()
 * has run. markKeySpent() writes its "key@date" marks at once, apart from save(). Each setter
 * emits changed() only when the value really differs.
 */
#include "settings/AppSettings.h"

#include "common/FileHelpers.h"
#include "common/TextHelpers.h"

#include <QSettings>

using namespace Qt::StringLiterals;

namespace {

const QString kRuleKey = u"A/quchongType"_s;
const QString kKeyKey = u"B/qqKey"_s;
const QString kKeysKey = u"B/qqKeys"_s;
const QString kSpentKey = u"B/qqKeySpent"_s;
const QString kSharedKey = u"C/sharedUrl"_s;

// QSettings splits a value at commas; a hand-edited key with a comma is still one text.
QString textValue(const QVariant& value) {
    return value.typeId() == QMetaType::QStringList ? value.toStringList().join(u',')
                                                    : value.toString();
}

// A list value: QSettings reads a list of one as a plain text.
QStringList listValue(const QVariant& value) {
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList();
    const QString text = value.toString();
    // An empty text gives an empty list, not a list holding one empty string, so a missing value
    // reads as no marks.
    return text.isEmpty() ? QStringList() : QStringList{text};
}

QString spentMark(const QString& key, const QDate& day) {
    // Qt::ISODate gives yyyy-MM-dd, so each mark is the key, '@', then that date. keysSpentOn()
    // depends on this exact suffix.
    return key + u'@' + day.toString(Qt::ISODate);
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
    // keys() has already trimmed the lines and dropped blanks and repeats, so value(0) gives an
    // empty text when no key remains.
    return keys().value(0);
}

QStringList AppSettings::keys() const {
    QStringList result;
    // The first appearance decides the order: lines " a", "", "a", "b" give [a, b].
    for (const QString& line : m_key.split(u'\n')) {
        const QString key = trimSpaceAndControl(line);
        if (!key.isEmpty() && !result.contains(key))
            result << key;
    }
    return result;
}

void AppSettings::setKey(const QString& key) {
    if (key == m_key)
        return;
    m_key = key;
    emit changed();
}

void AppSettings::setSharedAddress(const QString& address) {
    if (address == m_sharedAddress)
        return;
    m_sharedAddress = address;
    emit changed();
}

void AppSettings::load(const QString& workingFolder) {
    createDirIfMissing(workingFolder + u"/app"_s);
    m_iniPath = iniPathIn(workingFolder);
    const QSettings ini(m_iniPath, QSettings::IniFormat);

    bool isNumber = false;
    // The text is trimmed before parsing, so " 2 " counts as 2. A missing value reads as empty
    // text, which fails toInt and so selects AllFields.
    const int rule = ini.value(kRuleKey).toString().trimmed().toInt(&isNumber);
    // Only 1 selects the all-fields rule; every other number means the phone rule.
    setDedupMode(!isNumber || rule == 1 ? DedupMode::AllFields : DedupMode::Phone);

    m_spentMarks = listValue(ini.value(kSpentKey));
    setSharedAddress(textValue(ini.value(kSharedKey)).trimmed());
    // Keys already held in memory win; a later load() never replaces them.
    if (!m_key.isEmpty())
        return;
    // An earlier version reads and writes the first key alone: when it changed that key, the
    // list's first is gone and its other keys follow the one it wrote.
    const QString first = textValue(ini.value(kKeyKey));
    QStringList all = listValue(ini.value(kKeysKey));
    // When the list's first entry differs from the single key, that key takes its place: list [a,
    // b] with single key c gives "c\nb". With no list, the single key alone is used, and it may be
    // empty.
    if (!all.isEmpty() && all.first() != first)
        all.front() = first;
    setKey(all.isEmpty() ? first : all.join(u'\n'));
}

void AppSettings::loadSpentKeys(const QString& workingFolder) {
    createDirIfMissing(workingFolder + u"/app"_s);
    m_iniPath = iniPathIn(workingFolder);
    // Only the path and the marks change; the rule, the keys and the shared address keep their
    // values.
    m_spentMarks = listValue(QSettings(m_iniPath, QSettings::IniFormat).value(kSpentKey));
}

QStringList AppSettings::keysSpentOn(const QDate& day) const {
    const QString suffix = u'@' + day.toString(Qt::ISODate);
    QStringList result;
    for (const QString& mark : m_spentMarks)
        if (mark.endsWith(suffix))
            result << mark.chopped(suffix.size());
    return result;
}

bool AppSettings::markKeySpent(const QString& key, const QDate& day) {
    QStringList marks;
    // Rebuilding from keysSpentOn(day) drops the marks of other days and adds the key only once.
    // Marks [a@D1, b@D2] with c marked on D2 give [b@D2, c@D2].
    for (const QString& spent : keysSpentOn(day))
        marks << spentMark(spent, day);
    if (!marks.contains(spentMark(key, day)))
        marks << spentMark(key, day);
    m_spentMarks = marks;
    // Without a loaded path the mark stays in memory only and still counts as success.
    if (m_iniPath.isEmpty())
        return true;
    QSettings ini(m_iniPath, QSettings::IniFormat);
    ini.setValue(kSpentKey, m_spentMarks);
    ini.sync();
    return ini.status() == QSettings::NoError;
}

bool AppSettings::save() const {
    if (m_iniPath.isEmpty())
        return false;
    QSettings ini(m_iniPath, QSettings::IniFormat);
    // The first key is also written on its own, under the single-key entry that load() falls back
    // to.
    ini.setValue(kKeyKey, trimmedKey());
    if (const QStringList all = keys(); all.isEmpty())
        ini.remove(kKeysKey);
    else
        ini.setValue(kKeysKey, all);
    // The enum values 1 and 2 are written as numbers, which is what load() parses back.
    ini.setValue(kRuleKey, static_cast<int>(m_dedupMode));
    if (m_sharedAddress.trimmed().isEmpty())
        ini.remove(kSharedKey);
    else
        ini.setValue(kSharedKey, m_sharedAddress.trimmed());
    ini.sync();
    return ini.status() == QSettings::NoError;
}
