/*
 * Builds run requests from the window's boxes or from separate entry lists. Both paths go through
 * splitEntries() and lineCount(), so the same text yields the same entries and line counts either
 * way. splitsAreas() decides whether area splitting actually applies to the request's source.
 */
#include "core/RunRequest.h"

#include "common/TextHelpers.h"
#include "core/ControlPanelState.h"
#include "sources/SourceRegistry.h"

RunRequest RunRequest::fromForm(const ControlPanelState& form) {
    RunRequest request;
    request.source = form.source;
    request.cityText = form.cityMemo;
    request.keywordText = form.keywordMemo;
    request.cityEntries = splitEntries(form.cityMemo);
    request.keywordEntries = splitEntries(form.keywordMemo);
    request.cityLines = lineCount(form.cityMemo);
    request.keywordLines = lineCount(form.keywordMemo);
    request.excludeTitle = form.excludeEdit;
    request.excludeAddress = form.excludeEditAddr;
    request.dropLandlines = form.dropLandlines;
    request.dropWithoutContact = form.dropWithoutContact;
    request.countyLevel = form.countyLevel;
    request.splitAreas = form.splitAreas;
    return request;
}

RunRequest RunRequest::fromEntries(SourceId source, const QStringList& cities,
                                   const QStringList& keywords) {
    RunRequest request;
    request.source = source;
    // One entry a line: the same entries and line counts as the boxes would give.
    request.cityText = cities.join(u'\n');
    request.keywordText = keywords.join(u'\n');
    request.cityEntries = splitEntries(request.cityText);
    request.keywordEntries = splitEntries(request.keywordText);
    request.cityLines = lineCount(request.cityText);
    request.keywordLines = lineCount(request.keywordText);
    return request;
}

QStringList RunRequest::splitEntries(const QString& text) {
    QString joined = text;
    joined.remove(u'\r');
    // Carriage returns go first, then line breaks and full-width commas become commas, so
    // "北京\r\n上海，广州" reaches splitText as "北京,上海,广州".
    joined.replace(u'\n', u',');
    joined.replace(u'，', u',');
    return splitText(joined, QStringLiteral(","));
}

int RunRequest::lineCount(const QString& text) {
    if (text.isEmpty())
        return 0;
    QString t = text;
    t.remove(u'\r');
    // For "a\nb\n", the closing break is chopped, leaving one break, so the count is 2; a blank
    // last line is not counted.
    if (t.endsWith(u'\n'))
        t.chop(1);
    return int(t.count(u'\n')) + 1;
}

bool RunRequest::splitsAreas() const {
    // The option alone is not enough: a source whose traits lack searchesAreas never splits.
    return splitAreas && SourceRegistry::traits(source).searchesAreas;
}
