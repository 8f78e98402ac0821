#include "net/HttpTextFetch.h"

#include "net/HttpClient.h"

QString httpGetText(HttpClient& client, const QString& url, int attempts) {
    for (int left = qMax(attempts, 1); left > 0; --left) {
        HttpResponse response = client.get(url);
        if (response.ok) {
            client.setReferer(url);
            return QString::fromUtf8(response.body);
        }
        if (response.aborted)
            break;
    }
    return {};
}
