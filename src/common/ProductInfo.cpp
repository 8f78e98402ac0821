#include "common/ProductInfo.h"

QString editionId() {
    return QStringLiteral("tavelle");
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
