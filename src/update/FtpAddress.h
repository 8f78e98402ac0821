#pragma once

#include <QString>

// The parts of an FTP download address "ftp://[user[:password]@]host[:port]/dir/file".
struct FtpAddress {
    QString user;
    QString password;
    QString host;
    QString port;      // text as written; a non-number makes the connection fail
    QString directory; // "/" for a file directly under the root
    QString fileName;
    bool passwordMissing = false; // a user without ":password": the password must be asked for

    static FtpAddress parse(const QString& url);
    // The address without user information, safe for logs and messages.
    QString withoutCredentials() const;
};

// The password sent for anonymous access.
inline constexpr char kAnonymousFtpPassword[] = "anonymous@dozevevaza.example";
