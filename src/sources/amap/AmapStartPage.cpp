/*
 * Builds the HTML of an empty start page whose only script loads the Amap JavaScript API, version
 * 1.4.9, from the "amap_api" base address of the given hosts, with the program's key as the key
 * parameter.
 */
#include "sources/amap/AmapStartPage.h"

#include "net/ServiceHosts.h"

namespace {
// The program's own Amap JavaScript API key.
const QString kAmapJsKey = QStringLiteral("3fa71e0c5d26b04e6c1d7a5b2e0f4c35");
} // namespace

QString amapStartPage(const ServiceHosts& hosts) {
    // The head also sets UTF-8, the IE=edge mode and a fixed, unscalable viewport.
    return QStringLiteral("<!doctype html><html><head><meta charset=\"utf-8\"><meta "
                          "http-equiv=\"X-UA-Compatible\" content=\"IE=edge\">") +
           QStringLiteral("<meta name=\"viewport\" content=\"initial-scale=1.0, "
                          "user-scalable=no, width=device-width\">") +
           QStringLiteral("<script type=\"text/javascript\" src=\"") +
           hosts.base(QStringLiteral("amap_api")) + QStringLiteral("/maps?v=1.4.9&key=") +
           kAmapJsKey + QStringLiteral("\"></script>") +
           QStringLiteral("</head><body></body></html>");
}
