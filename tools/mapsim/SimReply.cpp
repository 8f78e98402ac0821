/*
 * Builds status-200 replies with UTF-8 content types, and can cut a JSON body so that it no longer
 * parses.
 */
#include "SimReply.h"

SimReply SimReply::json(QByteArray body) {
    return {200, QByteArrayLiteral("application/json; charset=utf-8"), std::move(body)};
}

SimReply SimReply::javascript(QByteArray body) {
    return {200, QByteArrayLiteral("application/javascript; charset=utf-8"), std::move(body)};
}

SimReply SimReply::html(QByteArray body) {
    return {200, QByteArrayLiteral("text/html; charset=utf-8"), std::move(body)};
}

bool SimReply::isJson() const {
    return contentType.startsWith("application/json");
}

void SimReply::breakJson() {
    // Searches backward from the middle. In a 100-byte body whose last comma at or before index 50
    // sits at 30, the body keeps 30 bytes. With no comma there, or one at index 0, the body is cut
    // at half its size.
    const qsizetype comma = body.lastIndexOf(',', body.size() / 2);
    body.truncate(comma > 0 ? comma : body.size() / 2);
}
