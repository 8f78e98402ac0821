#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The captions that depend on the build's edition. Index 0..6 of the source lists follows the
// source numbers 1..7 (Amap, 360, Baidu, Sogou, Tencent, Mapbar, Tianditu).
struct EditionCaptions {
    QStringList radioCaptions;
    QStringList sourceLabels;
    bool tencentRadioVisible = true;
    // Left positions of the radios in source order for editions that re-order them; empty keeps
    // the designed layout. -1 marks a hidden radio.
    QList<int> radioLeft;
    // Editions that hide the coordinate and link columns leave them empty in every record.
    bool coordinateColumnsHidden = false;
    bool manualLinkVisible = false;
    bool keyGroupVisible = true;
    QString helpText1;
    QString helpTitle3;
};

// Caption table of the given edition identifier; unknown identifiers get this build's captions.
EditionCaptions editionCaptions(const QString& edition);
// The captions of the running build.
const EditionCaptions& currentEditionCaptions();

// Identifiers of the editions that know captions of their own.
namespace Edition {
inline constexpr auto Main = u"mirevo";
inline constexpr auto ThisBuild = u"tavelle";
inline constexpr auto Neutral = u"pondara";
inline constexpr auto NumberedA = u"lumora";
inline constexpr auto NumberedB = u"qestal";
} // namespace Edition
