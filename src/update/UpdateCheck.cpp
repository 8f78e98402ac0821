/*
 * Fetches and reads the published update manifest, then compares its version with the running one.
 * It also builds the manifest address and decides by edition whether the start-up check runs at
 * all.
 */
#include "update/UpdateCheck.h"

#include "common/ProductInfo.h"
#include "net/HttpClient.h"
#include "net/ServiceHosts.h"
#include "update/UpdateManifest.h"
#include "update/VersionCompare.h"

UpdateCheckResult checkForUpdate(const QString& manifestUrl, const QString& currentVersion,
                                 const std::atomic<bool>* abortFlag) {
    UpdateCheckResult result;
    HttpClient client = HttpClient::forUpdateCheck();
    client.setAbortFlag(abortFlag);
    const HttpResponse response = client.get(manifestUrl);
    // The causes are tested in this order: the size limit first, then an HTTP status of 400 or
    // above, and otherwise a transfer failure with the client's reason.
    if (!response.ok) {
        // In the user's language, with the network layer's reason kept once.
        if (response.tooLarge)
            result.error = QStringLiteral("升级信息超过 1 MB，不是有效的升级信息");
        else if (response.status >= 400)
            result.error = QStringLiteral("服务器返回 HTTP %1").arg(response.status);
        else
            result.error = QStringLiteral("网络传输失败（%1）").arg(response.error);
        return result;
    }
    const std::optional<UpdateManifest> manifest =
        UpdateManifest::parse(response.body, &result.error);
    // parse has already filled result.error, so fetched stays false.
    if (!manifest)
        return result;
    result.fetched = true;
    result.appVersion = manifest->appVersion;
    result.updateMsg = manifest->updateMsg;
    // fetched is true even when the published version is not newer; only newer says that an update
    // exists.
    result.newer = isNewerVersion(result.appVersion, currentVersion);
    return result;
}

QString updateManifestUrl(const ServiceHosts& hosts) {
    return hosts.base(QStringLiteral("update")) +
           QStringLiteral("/update/dozevevaza/s/UpdateInfo.xml");
}

bool editionChecksForUpdates() {
    return editionId() == u"mirevo";
}
