#include "net/UrlEncoding.h"

#include <QStringList>
#include <QUrl>

QByteArray encodeUrl(const QString& url) {
    // Unreserved characters are never encoded by QUrl; these are the ones kept on top of them.
    static const QByteArray keptAsIs = QByteArrayLiteral(":/?#[]@!$&'()*+,;=");
    // QUrl encodes every '%' even when asked to keep it, so the text is encoded between them.
    QByteArray encoded;
    const QStringList pieces = url.split(u'%');
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (i > 0)
            encoded += '%';
        encoded += QUrl::toPercentEncoding(pieces[i], keptAsIs);
    }
    return encoded;
}
