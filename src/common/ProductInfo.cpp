/*
 * Returns the edition chosen at build time and the fixed brand, contact and web-site texts.
 */
#include "common/ProductInfo.h"

// The build chooses the edition (DOZEVEVAZA_EDITION); only this file sees it.
#ifndef DVZ_EDITION_ID
#define DVZ_EDITION_ID "tavelle"
#endif

// When the build does not define DVZ_EDITION_ID, the edition is "tavelle".
QString editionId() {
    return QStringLiteral(DVZ_EDITION_ID);
}

QString productDisplayName() {
    return QStringLiteral("多泽维瓦扎数据采集");
}

QString contactPhone() {
    return QStringLiteral("400-000-0000");
}

QString contactEmail() {
    return QStringLiteral("support@dozevevaza.example");
}

QString userManualPath() {
    return QStringLiteral("/manual.html");
}

QString keyTutorialPath() {
    return QStringLiteral("/tengxunKeyReg.html");
}
