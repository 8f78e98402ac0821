/*
 * Reads pages and scripts from the Qt resource tree under :/mapsim/. It fills in the shared page
 * kit where a page asks for it, and wraps jQuery as a script reply.
 */
#include "SimAssets.h"

#include <QFile>

using namespace Qt::StringLiterals;

QByteArray SimAssets::read(const QString& name) {
    QFile file(QStringLiteral(":/mapsim/") + name);
    // A missing or unreadable resource gives an empty array, with no error.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray SimAssets::page(const QString& name) {
    QByteArray html = read(name);
    html.replace("<!--page-kit-->",
                 QByteArray("<script>\n" + read(u"page_kit.js"_s) + "</script>"));
    return html;
}

SimReply SimAssets::jquery(const ServiceRequest&) {
    return SimReply::javascript(read(u"jquery.js"_s));
}
