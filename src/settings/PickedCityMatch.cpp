#include "settings/PickedCityMatch.h"

namespace {

QString withoutBlanks(QString text) {
    text.remove(u' ');
    text.remove(u'\t');
    text.remove(u'\x3000'); // the full-width blank of Chinese input methods
    return text;
}

} // namespace

bool namesPickedCity(const QString& typedEntry, const QString& picked) {
    const QString typed = withoutBlanks(typedEntry);
    const QString trimmedPick = picked.trimmed();
    const qsizetype blank = trimmedPick.indexOf(u' ');
    const QString city = blank < 0 ? trimmedPick : trimmedPick.mid(blank + 1).trimmed();
    const QString province = blank < 0 ? QString() : trimmedPick.left(blank);
    if (city.isEmpty() || typed.isEmpty())
        return false;
    if (typed == city)
        return true;
    if (province.isEmpty() || !typed.endsWith(city))
        return false;
    // Province names have at least two characters; a shorter rest is part of another city's
    // name (a typed "新许昌市" is not 许昌市).
    const QString rest = typed.chopped(city.size());
    return rest.size() >= 2 && (province.startsWith(rest) || rest.startsWith(province));
}
