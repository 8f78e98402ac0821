#pragma once

#include <QObject>
#include <QString>

// The two user settings as live values: the de-duplication rule that record intake applies
// and the Tencent WebService key. Changes take effect at once; app/app.ini in the working
// folder holds them only after save().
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

    // The key as typed, blanks included; requests and the file use trimmedKey().
    QString key() const { return m_key; }
    QString trimmedKey() const;
    void setKey(const QString& key);

    // Creates <workingFolder>/app when missing and reads app.ini: the rule always, the key only
    // while no key is set. Missing file, section or value give rule 1 and an empty key.
    void load(const QString& workingFolder);
    // Writes the trimmed key and the rule (1 or 2) to the file that load() used; false when
    // nothing was loaded yet or the file cannot be written.
    bool save() const;

signals:
    void changed();

private:
    DedupMode m_dedupMode = DedupMode::AllFields;
    QString m_key;
    QString m_iniPath;
};
