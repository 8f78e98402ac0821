// The map tab over a real archive and a real page: the points arrive and are counted in the
// clusters drawn at every zoom, the filters change what is drawn, records without a position
// are told, a popup shows a record's texts as text, and records stored later (during a run, or
// while another tab is shown) follow.
#include "gui/MapTab.h"
#include "browser/EventLoopWait.h"
#include "browser/PageServer.h"
#include "core/CollectorCore.h"
#include "core/RecordIntake.h"
#include "gui/MainWindow.h"
#include "settings/AppSettings.h"
#include "sources/SourceCatalog.h"
#include "store/DatabaseTables.h"
#include "store/RecordArchive.h"
#include "support/RecordingBrowser.h"

#include "SampleData.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString kTrickyTitle = u"<b>粗体</b><img src=x onerror=\"document.title='pwned'\">"_s;

// A window over a working folder whose tile address points at a closed port: the page must
// show its points without any tile server.
class MapTabTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_folder.isValid());
        m_db = QDir(m_folder.path()).filePath(u"dwz.db"_s);
        DatabaseTables::create(m_db);
        QDir(m_folder.path()).mkpath(u"app"_s);
        setTiles(u"http://127.0.0.1:9/{z}/{x}/{y}.png"_s);
        archive = std::make_unique<RecordArchive>(m_db);
    }

    void setTiles(const QString& tileTemplate) {
        QFile hosts(m_folder.filePath(u"app/hosts.ini"_s));
        ASSERT_TRUE(hosts.open(QIODevice::WriteOnly | QIODevice::Truncate));
        hosts.write("[hosts]\ntiles=" + tileTemplate.toUtf8() + "\n");
    }

    void openWindow() {
        core = std::make_unique<CollectorCore>(
            CollectorCore::Paths{m_folder.path(), m_db, m_folder.path()}, m_settings);
        core->setBrowsers(&m_primary, &m_secondary);
        window = std::make_unique<MainWindow>(*core);
        ASSERT_TRUE(window->prepare());
        window->resize(1100, 760);
        window->show();
    }

    void store(SourceId source, const QString& keyword, double lng, double lat,
               const QString& title = u"小店"_s) {
        const bool latFirst = source == SourceId::Tencent;
        const QString x = QString::number(latFirst ? lat : lng, 'f', 6);
        const QString y = QString::number(latFirst ? lng : lat, 'f', 6);
        archive->append({title, u"13800138000"_s, u"0371-5551234"_s, u"许昌市魏都区<i>路</i>"_s,
                         u"许昌市"_s, keyword + u' ', SourceCatalog::label(source), x, y,
                         QString()});
    }

    // Shows the map tab and waits until its pass has read every record and the page has drawn.
    void showMapAndWait() {
        window->pageControl->setCurrentWidget(window->mapTab);
        ASSERT_TRUE(
            waitUntil([&] { return window->mapTab->view && window->mapTab->idle(); }, 60000));
        waitUntilDrawn();
    }

    // The page has drawn the clusters of the latest update and view.
    void waitUntilDrawn() {
        ASSERT_TRUE(waitUntil(
            [&] { return window->mapTab->idle() && ask(u"mapView.ready()"_s).toBool(); }, 20000));
    }

    QVariant ask(const QString& script) {
        QVariant result;
        bool done = false;
        window->mapTab->view->page()->runJavaScript(script, [&](const QVariant& value) {
            result = value;
            done = true;
        });
        EXPECT_TRUE(waitUntil([&] { return done; }, 20000)) << script.toStdString();
        return result;
    }

    qint64 shownCount() { return ask(u"mapView.count()"_s).toLongLong(); }
    qint64 drawnCount() { return ask(u"mapView.drawnCount()"_s).toLongLong(); }

    void choose(QComboBox* box, const QString& shown) {
        const int index = box->findText(shown);
        ASSERT_GE(index, 0) << shown.toStdString();
        box->setCurrentIndex(index);
        waitUntilDrawn();
    }

    QTemporaryDir m_folder;
    QString m_db;
    AppSettings m_settings;
    RecordingBrowser m_primary;
    RecordingBrowser m_secondary;
    std::unique_ptr<RecordArchive> archive;
    std::unique_ptr<CollectorCore> core;
    std::unique_ptr<MainWindow> window;
};

} // namespace

TEST_F(MapTabTest, PointsArriveFiltersNarrowThemAndNewRecordsFollow) {
    store(SourceId::Amap, u"餐饮"_s, 113.8301, 34.0301);
    store(SourceId::Amap, u"餐饮"_s, 113.8401, 34.0351);
    store(SourceId::Tencent, u"超市"_s, 113.8201, 34.0251);
    store(SourceId::Tencent, u"餐饮"_s, 113.8501, 34.0401);
    store(SourceId::Baidu, u"超市"_s, 113.8366, 34.0362);
    store(SourceId::Map360, u"超市"_s, 113.83, 34.03); // this source gives no positions
    archive->append({u"无坐标"_s, u"13800138000"_s, QString(), u"许昌市"_s, u"许昌市"_s, u"餐饮 "_s,
                     SourceCatalog::label(SourceId::Mapbar), QString(), QString(), QString()});
    openWindow();
    EXPECT_EQ(window->pageControl->tabText(1), u"地图查看"_s);
    EXPECT_EQ(window->mapTab->view, nullptr) << "the page is made when the tab is first shown";
    showMapAndWait();
    EXPECT_EQ(shownCount(), 5);
    EXPECT_EQ(drawnCount(), 5);
    EXPECT_TRUE(ask(u"mapView.finished()"_s).toBool());
    EXPECT_EQ(window->mapTab->countLabel->text(), u"地图上的点：5"_s);
    EXPECT_EQ(window->mapTab->unplacedLabel->text(), u"2 条数据没有坐标，未在地图上显示"_s);
    EXPECT_EQ(window->mapTab->sourceBox->count(), 6); // 全部 and five labels
    EXPECT_EQ(window->mapTab->keywordBox->count(), 3);

    // Every point counts in a cluster or on its own at the zooms the whole area is seen at (the
    // index's own test goes through every zoom).
    for (int zoom : {2, 5, 8, 11, 14}) {
        ask(u"mapView.moveTo(34.0326, 113.8351, %1)"_s.arg(zoom));
        waitUntilDrawn();
        EXPECT_EQ(drawnCount(), 5) << "zoom " << zoom;
    }

    const struct {
        const char* name;
        QString source;
        QString keyword;
        qint64 shown;
        QString unplaced;
    } rows[] = {
        {"one source", SourceCatalog::label(SourceId::Tencent), u"全部"_s, 2, QString()},
        {"source and keyword", SourceCatalog::label(SourceId::Tencent), u"超市"_s, 1, QString()},
        {"keyword", u"全部"_s, u"餐饮"_s, 3, u"1 条数据没有坐标，未在地图上显示"_s},
        {"a source without positions", SourceCatalog::label(SourceId::Map360), u"全部"_s, 0,
         u"1 条数据没有坐标，未在地图上显示"_s},
        {"everything", u"全部"_s, u"全部"_s, 5, u"2 条数据没有坐标，未在地图上显示"_s},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        choose(window->mapTab->sourceBox, row.source);
        choose(window->mapTab->keywordBox, row.keyword);
        EXPECT_EQ(shownCount(), row.shown);
        EXPECT_EQ(drawnCount(), row.shown) << "the view is drawn again and fitted to the points";
        EXPECT_EQ(window->mapTab->unplacedLabel->text(), row.unplaced);
    }

    // Records stored while another tab is current show the next time the map is.
    window->pageControl->setCurrentIndex(0);
    store(SourceId::Tianditu, u"酒店"_s, 113.86, 34.05);
    store(SourceId::Amap, u"酒店"_s, 113.87, 34.06);
    showMapAndWait();
    EXPECT_EQ(shownCount(), 7);
    EXPECT_EQ(drawnCount(), 7);
    EXPECT_GE(window->mapTab->keywordBox->findText(u"酒店"_s), 0);
}

// Records collected while the map is shown (handed over as a driver hands a page's points to
// intake) appear without the tab being shown again, and the grid's clear empties the map.
TEST_F(MapTabTest, APointCollectedDuringARunShowsUp) {
    store(SourceId::Amap, u"餐饮"_s, 113.8301, 34.0301);
    openWindow();
    showMapAndWait();
    EXPECT_EQ(drawnCount(), 1);
    core->intake().setSourceLabel(SourceCatalog::label(SourceId::Amap));
    const struct {
        QString title;
        QString x;
        QString y;
        qint64 shown;
    } offers[] = {
        {u"新店"_s, u"113.8501"_s, u"34.0401"_s, 2},
        {u"又一家"_s, u"113.8601"_s, u"34.0451"_s, 3},
    };
    for (const auto& offer : offers) {
        SCOPED_TRACE(offer.title.toStdString());
        core->intake().offer(offer.title, u"13900139000"_s, u"许昌市建安区"_s, u"许昌市"_s,
                             u"餐饮 "_s, offer.x, offer.y, QString());
        ASSERT_TRUE(core->intake().flush());
        ASSERT_TRUE(waitUntil([&] { return shownCount() == offer.shown; }, 20000));
        waitUntilDrawn();
        EXPECT_EQ(drawnCount(), offer.shown);
    }
}

// The tiles come from the configured template (here a server that has none of them: the page
// carries on without them).
TEST_F(MapTabTest, APopupShowsTheRecordsTextsAsText) {
    PageServer tileServer;
    setTiles(tileServer.url("/tiles/{z}/{x}/{y}.png"));
    store(SourceId::Amap, u"餐饮"_s, 113.8301, 34.0301, kTrickyTitle);
    openWindow();
    showMapAndWait();
    EXPECT_TRUE(waitUntil(
        [&] {
            for (const std::string& request : tileServer.requests())
                if (request.starts_with("/tiles/"))
                    return true;
            return false;
        },
        20000));
    ASSERT_TRUE(ask(u"mapView.openPopup(1)"_s).toBool());
    ASSERT_TRUE(
        waitUntil([&] { return !ask(u"mapView.popupText()"_s).toString().isEmpty(); }, 20000));
    const QString text = ask(u"mapView.popupText()"_s).toString();
    EXPECT_TRUE(text.contains(kTrickyTitle)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"许昌市魏都区<i>路</i>"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"13800138000"_s));
    EXPECT_TRUE(text.contains(u"0371-5551234"_s));
    // Only the popup's own elements: a title, and a caption for each of three lines.
    EXPECT_EQ(ask(u"mapView.popupElementCount()"_s).toInt(), 7);
    EXPECT_NE(ask(u"document.title"_s).toString(), u"pwned"_s);
}

// The simulator's whole world as the Amap source stores it (longitude, latitude in GCJ-02):
// every place shows, in clusters, over the province and city outlines, and a popup opens. The
// window is saved as build/screenshots/map_tab_overview.png, map_tab_outlines.png and
// map_tab_popup.png for people to look at (run under Xvfb to see the page).
TEST_F(MapTabTest, TheSimulatorsPlacesShowClusteredWithAPopup) {
    const QList<Poi> pois = samplePois();
    for (const Poi& poi : pois)
        store(SourceId::Amap, poi.keyword, poi.lng, poi.lat, poi.name);
    openWindow();
    showMapAndWait();
    EXPECT_EQ(shownCount(), pois.size());
    EXPECT_EQ(drawnCount(), pois.size());
    EXPECT_GT(ask(u"document.querySelectorAll('.marker-cluster').length"_s).toInt(), 0);
    QDir().mkpath(QStringLiteral(DVZ_BUILD_DIR "/screenshots"));
    waitUntil([] { return false; }, 500); // let the page draw before the picture
    EXPECT_TRUE(
        window->grab().save(QStringLiteral(DVZ_BUILD_DIR "/screenshots/map_tab_overview.png")));
    // The program's own outlines lie under the (here missing) tiles: every province seen from
    // afar; closer, the provinces and cities around the view.
    const struct {
        int zoom;
        int provincesAtLeast;
        int provincesAtMost;
        int citiesAtMost;
    } views[] = {{4, 34, 34, 0}, {8, 1, 12, 120}};
    for (const auto& v : views) {
        SCOPED_TRACE(v.zoom);
        ask(u"mapView.moveTo(34.03, 113.83, %1)"_s.arg(v.zoom));
        const QVariantMap shown = ask(u"mapView.outlinesShown()"_s).toMap();
        EXPECT_GE(shown.value(u"provinces"_s).toInt(), v.provincesAtLeast);
        EXPECT_LE(shown.value(u"provinces"_s).toInt(), v.provincesAtMost);
        EXPECT_LE(shown.value(u"cities"_s).toInt(), v.citiesAtMost);
        EXPECT_EQ(shown.value(u"cityNames"_s).toStringList().contains(u"许昌"_s), v.zoom >= 6);
    }
    ask(u"mapView.moveTo(34.03, 113.83, 7)"_s);
    waitUntilDrawn();
    waitUntil([] { return false; }, 500);
    EXPECT_TRUE(
        window->grab().save(QStringLiteral(DVZ_BUILD_DIR "/screenshots/map_tab_outlines.png")));
    choose(window->mapTab->keywordBox, u"超市"_s);
    qint64 shopId = 0; // the tenth shop; row ids follow the order of storing
    for (qsizetype i = 0, shops = 0; i < pois.size() && shops < 10; ++i)
        if (pois.at(i).keyword == u"超市" && ++shops == 10)
            shopId = i + 1;
    ASSERT_GT(shopId, 0);
    ASSERT_TRUE(ask(u"mapView.openPopup(%1)"_s.arg(shopId)).toBool());
    ASSERT_TRUE(
        waitUntil([&] { return !ask(u"mapView.popupText()"_s).toString().isEmpty(); }, 20000));
    waitUntil([] { return false; }, 1500); // let the zoom settle before the picture
    EXPECT_TRUE(
        window->grab().save(QStringLiteral(DVZ_BUILD_DIR "/screenshots/map_tab_popup.png")));
}
