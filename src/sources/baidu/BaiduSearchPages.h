#pragma once

#include "sources/DriverContext.h"

#include <QList>
#include <QString>

#include <optional>

// The Baidu map page's own search requests, as the driver captures and re-sends them, and the
// answers to them.
namespace BaiduSearchPages {

// The marker of the page's search requests, after the service's base address.
QString requestMarker();
// True for a request address the driver takes over: a search of the service at hostBase
// (the base address without its scheme), i.e. an http or https address that starts with it and
// the marker, for a new search ("qt=s&") or a further page ("qt=con").
bool isSearchRequest(const QString& address, const QString& hostBase);
// The first page of a new search: fetched once.
bool isFirstPageSearch(const QString& address);
// A further page of a search: the start of a paging run.
bool isPagedSearch(const QString& address);

// The address of page `page` (from 0): "&pn=N&" and "&nn=10N&" rewritten where present, the
// "&t=…" stamp taken out and put last as the Unix time in whole seconds followed by "000".
QString pageAddress(QString address, int page, qint64 unixSeconds);

// The points of an answer, with longitude and latitude converted (empty when the answer's
// coordinates are missing or not numbers); texts as the JSON says, every escape decoded. Nothing
// when the answer has no points: it begins with {"result":, is no JSON object (a malformed
// escape included), or has no "content" array with elements.
std::optional<QList<PointRecord>> readAnswer(const QString& body);

} // namespace BaiduSearchPages
