#pragma once

#include <QString>

class HttpClient;

// GETs url through the caller's client up to `attempts` times (at least once) without delay.
// On success the client's Referer becomes url and the body is returned decoded as UTF-8,
// whatever charset the server names; after the last failure the result is empty and *failure
// (when given) says why in the user's words.
QString httpGetText(HttpClient& client, const QString& url, int attempts,
                    QString* failure = nullptr);
