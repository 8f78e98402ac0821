/*
 * Splits an FTP address into user, password, host, port, folder and file name, using anonymous
 * credentials when no "@" is present. It also rebuilds the address without the user information
 * for messages.
 */
#include "update/FtpAddress.h"

FtpAddress FtpAddress::parse(const QString& url) {
    FtpAddress address;
    QString s = url;
    if (url.toLower().contains(u"ftp://"))
        s.remove(0, 6);
    const qsizetype at = s.indexOf(u'@');
    if (at >= 0) {
        const QString userInfo = s.left(at);
        s = s.mid(at + 1);
        const qsizetype colon = userInfo.indexOf(u':');
        if (colon >= 0) {
            address.user = userInfo.left(colon);
            address.password = userInfo.mid(colon + 1);
        } else {
            address.user = userInfo;
            address.passwordMissing = true;
        }
    } else {
        address.user = QStringLiteral("anonymous");
        address.password = QString::fromLatin1(kAnonymousFtpPassword);
    }
    const qsizetype firstSlash = s.indexOf(u'/');
    const qsizetype colon = s.indexOf(u':');
    // A colon counts as the port separator only before the first slash. For example,
    // "host:2121/a/f.zip" gives port "2121", and "host/a:b/f.zip" gives host "host" and port "21".
    if (colon >= 0 && (firstSlash < 0 || colon < firstSlash)) {
        address.host = s.left(colon);
        address.port = s.mid(colon + 1, firstSlash < 0 ? -1 : firstSlash - colon - 1);
    } else {
        address.host = firstSlash < 0 ? s : s.left(firstSlash);
        address.port = QStringLiteral("21");
    }
    const qsizetype lastSlash = s.lastIndexOf(u'/');
    address.fileName = lastSlash < 0 ? QString() : s.mid(lastSlash + 1);
    // The folder is the text between the first and last slash. For example, "host/a/b/f.zip" gives
    // "/a/b", and "host/f.zip" gives "/".
    address.directory = u'/' + (lastSlash > firstSlash && firstSlash >= 0
                                    ? s.mid(firstSlash + 1, lastSlash - firstSlash - 1)
                                    : QString());
    return address;
}

QString FtpAddress::withoutCredentials() const {
    QString path = directory;
    // Only the root folder ends in "/", so one slash is added before the file name otherwise.
    if (!path.endsWith(u'/'))
        path += u'/';
    return QStringLiteral("ftp://") + host + u':' + port + path + fileName;
}
