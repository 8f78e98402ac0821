/*
 * Removes the first occurrence of each decoration; text without it is returned unchanged.
 */
#include "sources/map360/Map360RecordCleaning.h"

namespace {

QString removeFirst(QString text, QStringView part) {
    const qsizetype at = text.indexOf(part);
    if (at >= 0)
        text.remove(at, part.size());
    return text;
}

} // namespace

namespace Map360RecordCleaning {

void clean(QString& title, QString& address) {
    // The longer "- 详情>>" goes first: removing "详情" first would leave "- >>" in the title.
    title = removeFirst(removeFirst(title, u"- 详情>>"), u"详情");
    address = removeFirst(address, u"地址：");
}

} // namespace Map360RecordCleaning
