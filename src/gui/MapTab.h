#pragma once

#include "core/MapPointLoader.h"

#include <QTimer>
#include <QWidget>

#include <memory>

class QComboBox;
class QLabel;
class QVBoxLayout;
class QWebEngineView;

// The "地图查看" tab: the collected records with coordinates as clustered points on a map, with
// filters by source and keyword. The page and its libraries come from the program's resources;
// only the background tiles come from the tile address.
//
// The page is made the first time the tab is shown. Each showing, and each record stored while
// the tab is shown, has the loader read the records added since into its spatial index on its
// own thread, so a large archive never holds up the window. The page asks the index for what
// its view needs; the tab tells it when the points changed (every few hundred milliseconds while
// a pass reads, and when it ends).
class MapTab : public QWidget {
    Q_OBJECT
public:
    MapTab(const QString& databaseFile, const QString& tileTemplate, QWidget* parent = nullptr);
    ~MapTab() override;

    // The tab has become the current one.
    void showing();
    // No pass or filter is under way or waiting, and the page has heard of the points.
    bool idle() const;
    // Records were stored: read them while the tab is shown.
    void recordsStored();

    QComboBox* sourceBox = nullptr;
    QComboBox* keywordBox = nullptr;
    QLabel* countLabel = nullptr;
    QLabel* unplacedLabel = nullptr; // how many records lie nowhere on the map
    QWebEngineView* view = nullptr;  // null until the tab is first shown

    // Records stored during a run are read together, at most this often.
    static constexpr int kStoredMs = MapPointLoader::kUpdateMs;

signals:
    // Every pass and filter asked is done and the page has heard of it.
    void passFinished();

private:
    void createPage();
    void requestPass();
    void pointsChanged(const MapPointLoader::State& state);
    void updatePage();
    void addFilterValues(const MapPointFeed::Values& values);
    void filterChosen();
    void showFailure(const QString& reason);

    QVBoxLayout* m_mapArea = nullptr; // holds the view once it is made
    QString m_databaseFile;
    QString m_tileTemplate;
    std::unique_ptr<MapPointLoader> m_loader;
    bool m_pageReady = false;
    bool m_updating = false;     // an update is on its way to the page
    bool m_updateWanted = false; // the points changed again meanwhile
    bool m_heard = true;         // the page has heard of the latest state
    bool m_refit = true;         // the next update fits the view to the points again
    quint64 m_filterShown = 0;   // the loader's filter number the page was last fitted to
    QTimer m_storedTimer; // gathers the records stored during a run into one pass
};
