#pragma once

#include <QDate>
#include <QJsonArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <optional>

// Runs the map simulator (build/mapsim) for one test: started on a free loopback port when
// constructed, ended when destroyed.
class MapSim {
public:
    // faultMode: the fault in force from the start ("none", "slow", "http500", ...); world:
    // "sample" (the small data set every test knows) or "coverage" (the sample and the dense
    // cities 成都市 and 厦门市).
    explicit MapSim(const QString& faultMode = QStringLiteral("none"),
                    const QString& world = QStringLiteral("sample"));
    ~MapSim();
    MapSim(const MapSim&) = delete;
    MapSim& operator=(const MapSim&) = delete;

    bool isRunning() const { return m_port > 0; }
    QString errorString() const { return m_error; }
    int port() const { return m_port; }
    qint64 processId() const { return m_process.processId(); }
    // "http://127.0.0.1:<port>", without trailing slash.
    QString baseUrl() const;

    // Switches the fault mode at run time; false when the simulator refused the mode.
    bool setFault(const QString& mode) const;
    // How long answers take in the "slow" mode (15 s unless set); false when refused.
    bool setSlowAnswerDelay(int ms) const;
    // Holds back the answer to the next service request whose decoded path and query contain
    // `match` by `ms` milliseconds (once); false when refused.
    bool delayNextAnswer(const QString& match, int ms) const;
    // The Tencent limits of a key, as query parameters of /_control/key ("quota=3&busy=1",
    // "invalid=1", "rate=5&window_ms=50"); false when refused.
    bool setKeyLimits(const QString& key, const QString& limits) const;
    // The simulator's day, which the daily quotas count in; false when refused.
    bool setDate(const QDate& day) const;
    // Paths with their queries, percent-decoded, of every service request received so far.
    QStringList requests() const;
    void clearRequests() const;
    // The serials of the places the simulator holds for the keyword in the city (every city
    // when empty), in catalog order; the services' ids derive from them. Nothing when the
    // simulator did not answer.
    std::optional<QList<int>> truePlaces(const QString& city, const QString& keyword) const;
    // The same places as the simulator lists them: serial, name, tel, address, district, lng,
    // lat and the services' ids.
    std::optional<QJsonArray> places(const QString& city, const QString& keyword) const;

    // Writes <programFolder>/app/hosts.ini with every service key pointing at the simulator
    // (baidu at <base>/baidu, sogou at <base>/sogou).
    bool writeHostsIni(const QString& programFolder) const;

private:
    QProcess m_process;
    int m_port = 0;
    QString m_error;
};
