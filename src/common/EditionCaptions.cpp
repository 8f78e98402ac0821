/*
 * Builds each edition's caption table from the named one. The neutral edition relabels the seven
 * sources as 数据源A to 数据源G and hides the coordinate columns. The numbered editions relabel the
 * sources by number, move the radios and hide some of them. Any other identifier keeps the map
 * names, and two identifiers also show the manual link. currentEditionCaptions builds the running
 * build's table once and keeps it.
 */
#include "common/EditionCaptions.h"

#include "common/ProductInfo.h"

namespace {

EditionCaptions namedCaptions() {
    EditionCaptions c;
    c.radioCaptions = {QStringLiteral("高德地图"), QStringLiteral("360地图"),
                       QStringLiteral("百度地图"), QStringLiteral("搜狗地图"),
                       QStringLiteral("腾讯地图"), QStringLiteral("图吧地图"),
                       QStringLiteral("天地图")};
    c.sourceLabels = {QStringLiteral("高德"),  QStringLiteral("360"),  QStringLiteral("百度"),
                      QStringLiteral("搜狗"),  QStringLiteral("腾讯"), QStringLiteral("图吧"),
                      QStringLiteral("天地图")};
    c.helpText1 = QStringLiteral("建议选择城市而不是手动输入城市。不能只输入省份，要指定到城市，"
                                 "不然采集不到数据。腾讯和高德地图建议只输入城市名如 广州市");
    c.helpTitle3 = QStringLiteral("3.采集完一个地图切换到另外一个，数据是否去重？");
    return c;
}

EditionCaptions neutralCaptions() {
    EditionCaptions c = namedCaptions();
    c.radioCaptions.clear();
    // The letters A to G give exactly seven captions, one per source in source order.
    for (QChar letter = u'A'; letter <= u'G'; letter = QChar(letter.unicode() + 1))
        c.radioCaptions << QStringLiteral("数据源") + letter;
    c.sourceLabels = c.radioCaptions;
    c.coordinateColumnsHidden = true;
    c.helpText1 = QStringLiteral("建议选择城市而不是手动输入城市。不能只输入省份，要指定到城市，"
                                 "不然采集不到数据。数据源A和数据源E建议只输入城市名如 广州市");
    c.helpTitle3 = QStringLiteral("3.采集完一个数据源切换到另外一个，数据是否去重？");
    return c;
}

// Numbered editions: Amap 1, Tianditu 2, Baidu 3, 360 4, Sogou 5, Mapbar 6; Tencent hidden.
EditionCaptions numberedCaptions() {
    EditionCaptions c = namedCaptions();
    // numberBySource maps each source index to its shown number. The 0 belongs to Tencent, which
    // gets an empty caption and leftByNumber[0] = -1, hiding its radio. For example, source index
    // 1 (360) shows 数据源4 at left 248.
    const int numberBySource[7] = {1, 4, 3, 5, 0, 6, 2};
    const int leftByNumber[7] = {-1, 8, 88, 168, 248, 328, 408};
    c.radioCaptions.clear();
    for (int number : numberBySource) {
        c.radioCaptions << (number ? QStringLiteral("数据源") + QString::number(number)
                                   : QString());
        c.radioLeft << leftByNumber[number];
    }
    c.sourceLabels = c.radioCaptions;
    c.tencentRadioVisible = false;
    c.coordinateColumnsHidden = true;
    c.keyGroupVisible = false;
    return c;
}

} // namespace

EditionCaptions editionCaptions(const QString& edition) {
    if (edition == Edition::Neutral)
        return neutralCaptions();
    if (edition == Edition::NumberedA || edition == Edition::NumberedB)
        return numberedCaptions();
    EditionCaptions c = namedCaptions();
    c.manualLinkVisible = edition == Edition::Main || edition == Edition::ThisBuild;
    return c;
}

const EditionCaptions& currentEditionCaptions() {
    // A function-local static, so the table is built on the first call and stays the same for the
    // rest of the run.
    static const EditionCaptions captions = editionCaptions(editionId());
    return captions;
}
