#pragma once

#include "sources/SourceId.h"

#include <QString>
#include <QStringList>

class ControlPanelState;

// What a run is asked to do, as either front end gives it: the source, the city and keyword
// entries, the filters and the options. The window reads it from its boxes; the command-line
// tool makes it from its options. The run's own rules (each source's city rule, the district
// expansion, the filters' word split) apply to it in the core, the same for both.
struct RunRequest {
    SourceId source = SourceId::Amap;
    // City and keyword entries in input order, split as the boxes split their text (lines,
    // commas); empty entries are skipped when the run reads them.
    QStringList cityEntries;
    QStringList keywordEntries;
    // Lines given for each (a box takes at most 100).
    int cityLines = 0;
    int keywordLines = 0;
    // The inputs as they read when a continued run is shown again.
    QString cityText;
    QString keywordText;
    // Title and address exclusion words, as typed (words apart by blanks).
    QString excludeTitle;
    QString excludeAddress;
    bool dropLandlines = false;     // "不要座机 "
    bool dropWithoutContact = true; // "不要没有联系方式的数据"
    bool countyLevel = true;        // "采集到县级"
    // "按区域细分，采集完整（请求更多）": each city searched over its rectangle, split into
    // quarters where the service's cap would hide places (sources that search areas only).
    bool splitAreas = false;

    // The request of the window's boxes: their texts as they are.
    static RunRequest fromForm(const ControlPanelState& form);
    // True when the run splits areas: asked for, and the source can search a rectangle.
    bool splitsAreas() const;
    // A request of separate entries (the tool's options): each entry split as a box line is.
    static RunRequest fromEntries(SourceId source, const QStringList& cities,
                                  const QStringList& keywords);

    // A box's text as its entries: line breaks and commas (also the full-width one) part them.
    static QStringList splitEntries(const QString& text);
    // Lines of a box's text; a closing line break adds none.
    static int lineCount(const QString& text);
};
