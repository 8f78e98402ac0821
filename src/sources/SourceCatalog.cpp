/*
 * Maps each source between its id, number, command-line name and edition label through one table
 * whose order is the window order. A number is the enum value itself and indexes the table as
 * number - 1, so the entries must stay in the order of their enum values, counting from 1.
 */
#include "sources/SourceCatalog.h"

#include "common/EditionCaptions.h"

namespace {

struct CatalogEntry {
    SourceId id;
    const char16_t* name;
};

constexpr CatalogEntry kEntries[] = {
    {SourceId::Amap, u"amap"},         {SourceId::Map360, u"360"},
    {SourceId::Baidu, u"baidu"},       {SourceId::Sogou, u"sogou"},
    {SourceId::Tencent, u"tencent"},   {SourceId::Mapbar, u"mapbar"},
    {SourceId::Tianditu, u"tianditu"},
};

} // namespace

namespace SourceCatalog {

const QList<SourceId>& all() {
    // Built once, on the first call, and shared by every later call.
    static const QList<SourceId> ids = [] {
        QList<SourceId> list;
        for (const CatalogEntry& entry : kEntries)
            list << entry.id;
        return list;
    }();
    return ids;
}

std::optional<SourceId> fromNumber(int number) {
    // For example, 0 or 8 give nothing, while 3 reads kEntries[2], Baidu.
    if (number < 1 || number > int(std::size(kEntries)))
        return std::nullopt;
    return kEntries[number - 1].id;
}

int number(SourceId id) {
    return int(id);
}

QString name(SourceId id) {
    return QString::fromUtf16(kEntries[number(id) - 1].name);
}

std::optional<SourceId> fromName(const QString& name) {
    for (const CatalogEntry& entry : kEntries)
        if (name == QStringView(entry.name))
            return entry.id;
    return std::nullopt;
}

QString label(SourceId id) {
    // The edition's label list is indexed the same way, so it must keep the table's order.
    return currentEditionCaptions().sourceLabels.at(number(id) - 1);
}

std::optional<SourceId> fromLabel(const QString& text) {
    // Checked first, so an empty text never matches a source whose edition label is empty.
    if (text.isEmpty())
        return std::nullopt;
    for (const CatalogEntry& entry : kEntries)
        if (label(entry.id) == text)
            return entry.id;
    return std::nullopt;
}

} // namespace SourceCatalog
