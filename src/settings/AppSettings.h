#pragma once

#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>

// The user settings as live values: the de-duplication rule that record intake applies, the
// Tencent WebService keys, one a line, and the shared collection the window works for. Changes take effect at once; app/app.ini in the
// working folder holds them only after save(). The file also keeps which keys have used up
// their daily quota on which day, written as soon as that is known.
class AppSettings : public QObject {
    Q_OBJECT

public:
    enum class DedupMode {
        AllFields = 1, // title, address and phone numbers all equal a shown record's
        Phone = 2,     // a phone number equals a shown record's
    };

    explicit AppSettings(QObject* parent = nullptr);

    // Filled in by the run control when the user's key is too short to be real.
    static QString defaultKey();
    static QString iniPathIn(const QString& workingFolder);

    DedupMode dedupMode() const { return m_dedupMode; }
    bool phoneDedup() const { return m_dedupMode == DedupMode::Phone; }
    void setDedupMode(DedupMode mode);

    // The keys as typed, one a line, blanks included; requests and the file use keys().
    QString key() const { return m_key; }
    // The first key, trimmed; empty without one.
    QString trimmedKey() const;
    // Every key in its order: each line trimmed, blank lines and repeated keys left out.
    QStringList keys() const;
    void setKey(const QString& key);

    // The address of a collection shared with other machines that the window joins as a
    // worker; empty for none. It never holds a password: that stays in libpq's password file.
    QString sharedAddress() const { return m_sharedAddress; }
    void setSharedAddress(const QString& address);

    // Creates <workingFolder>/app when missing and reads app.ini: the rule and the spent keys
    // always, the keys only while no key is set. Missing file, section or value give rule 1
    // and no key.
    void load(const QString& workingFolder);
    // Writes the keys (the first also alone, as files of earlier versions hold it) and the rule
    // (1 or 2) to the file that load() used; false when nothing was loaded yet or the file
    // cannot be written.
    bool save() const;

    // The keys marked spent on the day.
    QStringList keysSpentOn(const QDate& day) const;
    // Marks the key spent on the day (marks of other days are dropped: a quota lasts a day)
    // and writes the marks alone to the file, when there is one; false when it cannot be
    // written.
    bool markKeySpent(const QString& key, const QDate& day);
    // Reads the spent keys of <workingFolder>/app/app.ini and keeps later marks there, without
    // taking the rule or the keys of that file.
    void loadSpentKeys(const QString& workingFolder);

signals:
    void changed();

private:
    DedupMode m_dedupMode = DedupMode::AllFields;
    QString m_key;
    QString m_sharedAddress;
    QString m_iniPath;
    // "key@yyyy-MM-dd" for every key spent on that day.
    QStringList m_spentMarks;
};
