#pragma once

#include "sources/DriverContext.h"

#include <QList>
#include <QString>

#include <optional>

// One Tencent place-search answer read from its text: the service's error, or its points and
// the count of points the whole query has.
struct TencentAnswer {
    // What a refusal says about the key that asked, rather than about the query.
    enum class KeyVerdict {
        Usable,  // answered, or refused for a reason of the query's own
        Busy,    // 120: too many requests a second with this key; the same page may be asked again
        Spent,   // 121: the key's daily quota is used up until midnight, Beijing time
        Invalid, // 110-113, 190, 199, 311: the key is not valid or not enabled for the service
    };

    // The service's status; 0 for an answer and for a text that is no answer.
    int status = 0;
    KeyVerdict keyVerdict = KeyVerdict::Usable;
    // The service's own message of a refusal.
    QString message;
    // Set when the answer is broken or the service refused the request; nothing else is then.
    QString failure;
    // The query's point count, when the answer lists points and gives one.
    std::optional<int> count;
    QList<PointRecord> points;

    // An empty text is no answer: no failure and no points.
    static TencentAnswer read(const QString& text);
    static KeyVerdict verdictOf(int status);
};
