#pragma once

#include <QByteArray>

// One answer of an imitated service, independent of the HTTP library.
struct SimReply {
    int status = 200;
    QByteArray contentType;
    QByteArray body;

    static SimReply json(QByteArray body);
    static SimReply javascript(QByteArray body);
    static SimReply html(QByteArray body);

    bool isJson() const;
    // Cuts a JSON answer off at a comma near its middle: the start (status, message) stays
    // readable, the rest is not valid JSON any more.
    void breakJson();
};
