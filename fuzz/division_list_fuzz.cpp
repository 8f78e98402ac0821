// cityarea.txt as the user's disk holds it (GBK bytes, possibly damaged), read and searched the
// way a run start does for a city entry.
#include "FuzzInputFile.h"
#include "settings/DivisionList.h"

#include <QString>
#include <QStringList>


extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = writeFuzzInputFile("division", data, size);
    if (!isUsableDivisionList(path))
        return 0;
    const QStringList lines = readDivisionLines(path);
    // The entries a user types or picks, and the first names of the list itself.
    QStringList entries = {QStringLiteral("广东省 广州市"), QStringLiteral("北京市"),
                           QStringLiteral("嘉峪关市")};
    for (qsizetype i = 0; i < lines.size() && i < 4; ++i)
        entries << divisionName(lines.at(i));
    for (const QString& entry : entries) {
        const QString name = districtSearchName(entry, lines);
        expandDistricts(name, lines, true);
        expandDistricts(extractCityName(entry), lines, false);
    }
    return 0;
}
