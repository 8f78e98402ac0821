#pragma once

#include <QString>

// One collected record as the export writers receive it: the texts of one grid row.
// mobile holds the mobile numbers separated by single blanks, phone the landline text,
// keyword the job keyword as the grid holds it (with its trailing blank); x and y may be empty.
struct CollectedRecord {
    QString title, mobile, phone, address, city, keyword, source, x, y, url;
};
