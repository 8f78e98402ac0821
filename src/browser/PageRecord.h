#pragma once

#include <QString>
#include <QStringList>

class MainCore;
struct Job;

// A record that a page script sent with `app.setDataRow`: the page gives title, phone,
// address, link and coordinates; the city and keyword come from the job of the window's slot.
struct PageRecord {
    QString title;
    QString phone;
    QString addr;
    QString src;
    QString x;
    QString y;

    // Throws MissingMessageArgument when the message carries fewer than six texts.
    static PageRecord fromArguments(const QStringList& args);

    // Hands the record to record intake as the job's record.
    void hand(MainCore& core, const Job& job) const;
};
