/*
 * Starts the mapsim process for one test and learns its port from the first line it prints. Every
 * later call is a blocking libcurl GET on one of its /_control endpoints, built on baseUrl, and
 * those calls only reach the simulator when the start succeeded. writeHostsIni points every
 * service host at that same base URL.
 */
#include "MapSim.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QUrl>

#include <curl/curl.h>
#include <sys/prctl.h>

#include <csignal>

#include <optional>

namespace {

// The same limit applies to the process start, to waiting for the first line, and to waiting for
// the kill to finish.
constexpr int kStartTimeoutMs = 10000;

size_t appendBody(char* data, size_t size, size_t count, void* target) {
    // Returning the full byte count tells curl all data was taken; a smaller count would make curl
    // abort the transfer.
    static_cast<QByteArray*>(target)->append(data, qsizetype(size * count));
    return size * count;
}

// A plain blocking GET on the control endpoints; no answer or an HTTP error gives nothing.
std::optional<QByteArray> controlGet(const QString& url) {
    CURL* curl = curl_easy_init();
    if (!curl)
        return std::nullopt;
    QByteArray body;
    // QUrl percent-encodes the non-ASCII text in a query, such as city names, before curl sees it.
    const QByteArray encoded = QUrl(url).toEncoded();
    curl_easy_setopt(curl, CURLOPT_URL, encoded.constData());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &appendBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 5000L);
    // "*" bypasses any proxy set in the environment, so loopback requests go straight to the
    // simulator.
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
    const CURLcode rc = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);
    // When no answer arrives, the status stays 0, so a transport failure and a non-200 answer both
    // give nothing.
    if (rc != CURLE_OK || status != 200)
        return std::nullopt;
    return body;
}

} // namespace

MapSim::MapSim(const QString& faultMode, const QString& world) {
    const QString program = QStringLiteral(DVZ_BUILD_DIR "/mapsim");
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // A test that aborts skips the destructor; the simulator must not outlive it and keep
    // ctest waiting on the output pipe it inherited.
    m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    // Port 0 lets the simulator pick a free port, which it then reports on its first line.
    m_process.start(program, {QStringLiteral("--port"), QStringLiteral("0"),
                              QStringLiteral("--fault"), faultMode, QStringLiteral("--world"),
                              world});
    if (!m_process.waitForStarted(kStartTimeoutMs)) {
        m_error = QStringLiteral("cannot start ") + program + QStringLiteral(": ") +
                  m_process.errorString();
        return;
    }
    // Waits until a whole line is buffered, or until one wait times out; in the timeout case
    // readLine gives an empty line that the pattern rejects.
    while (!m_process.canReadLine() && m_process.waitForReadyRead(kStartTimeoutMs)) {
    }
    const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
    static const QRegularExpression pattern(
        QStringLiteral("^mapsim listening on 127\\.0\\.0\\.1:(\\d+)$"));
    const QRegularExpressionMatch match = pattern.match(line);
    // m_port stays 0 on this path, so isRunning reports false.
    if (!match.hasMatch()) {
        m_error = QStringLiteral("unexpected first line from mapsim: ") + line;
        return;
    }
    m_port = match.captured(1).toInt();
}

MapSim::~MapSim() {
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(kStartTimeoutMs);
    }
}

QString MapSim::baseUrl() const {
    return QStringLiteral("http://127.0.0.1:") + QString::number(m_port);
}

bool MapSim::setFault(const QString& mode) const {
    return controlGet(baseUrl() + QStringLiteral("/_control/fault?mode=") + mode).has_value();
}

bool MapSim::setSlowAnswerDelay(int ms) const {
    return controlGet(baseUrl() + QStringLiteral("/_control/slow?ms=") + QString::number(ms))
        .has_value();
}

// The match text is percent-encoded so characters such as '&' or '=' cannot split the query.
bool MapSim::delayNextAnswer(const QString& match, int ms) const {
    return controlGet(baseUrl() + QStringLiteral("/_control/delay?match=") +
                      QString::fromLatin1(QUrl::toPercentEncoding(match)) +
                      QStringLiteral("&ms=") + QString::number(ms))
        .has_value();
}

bool MapSim::setKeyLimits(const QString& key, const QString& limits) const {
    // limits goes in unencoded as further parameters, e.g. key "k" with "quota=3&busy=1" gives
    // /_control/key?key=k&quota=3&busy=1.
    return controlGet(baseUrl() + QStringLiteral("/_control/key?key=") +
                      QString::fromLatin1(QUrl::toPercentEncoding(key)) + u'&' + limits)
        .has_value();
}

bool MapSim::setDate(const QDate& day) const {
    return controlGet(baseUrl() + QStringLiteral("/_control/date?day=") +
                      day.toString(Qt::ISODate))
        .has_value();
}

QStringList MapSim::requests() const {
    const std::optional<QByteArray> body =
        controlGet(baseUrl() + QStringLiteral("/_control/requests"));
    QStringList list;
    if (body) {
        // A body that is not a JSON array gives an empty list, the same as an answered request
        // with no entries.
        for (const QJsonValue& entry : QJsonDocument::fromJson(*body).array())
            list.append(entry.toString());
    }
    return list;
}

void MapSim::clearRequests() const {
    // The outcome is not checked, so a failed clear goes unnoticed.
    controlGet(baseUrl() + QStringLiteral("/_control/clear"));
}

std::optional<QJsonArray> MapSim::places(const QString& city, const QString& keyword) const {
    const std::optional<QByteArray> body =
        controlGet(baseUrl() + QStringLiteral("/_control/places?city=") +
                   QString::fromLatin1(QUrl::toPercentEncoding(city)) +
                   QStringLiteral("&keyword=") +
                   QString::fromLatin1(QUrl::toPercentEncoding(keyword)));
    if (!body)
        return std::nullopt;
    // A reply without a "places" array gives an empty array rather than nothing.
    return QJsonDocument::fromJson(*body)[u"places"].toArray();
}

std::optional<QList<int>> MapSim::truePlaces(const QString& city, const QString& keyword) const {
    const std::optional<QJsonArray> found = places(city, keyword);
    if (!found)
        return std::nullopt;
    QList<int> serials;
    for (const QJsonValue& place : *found)
        serials.append(place[u"serial"].toInt());
    return serials;
}

bool MapSim::writeHostsIni(const QString& programFolder) const {
    const QString appFolder = programFolder + QStringLiteral("/app");
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(appFolder))
        return false;
    QFile file(appFolder + QStringLiteral("/hosts.ini"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return false;
    const QByteArray base = baseUrl().toUtf8();
    QByteArray text = "[hosts]\n";
    for (const char* key :
         {"amap_api", "amap_web", "map360", "tencent", "mapbar", "tianditu", "update", "site"})
        text += QByteArray(key) + '=' + base + '\n';
    // Both sites have their start page at "/" below their base.
    text += "baidu=" + base + "/baidu\nsogou=" + base + "/sogou\n";
    // Reports success only if every byte of the text was written.
    return file.write(text) == text.size();
}
