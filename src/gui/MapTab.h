#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <functional>

#include <memory>

class MapPointFeed;
class QComboBox;
class QLabel;
class QVBoxLayout;
class QWebEngineView;

// The "地图查看" tab: the collected records with coordinates as clustered points on a map, with
// filters by source and keyword. The page and its libraries come from the program's resources;
// only the background tiles come from the tile address.
//
// The page is made the first time the tab is shown. Each showing, and each record stored while
// the tab is shown, reads the records added since into the feed's spatial index, in slices of a
// few pages with the event loop running in between, so a large archive never holds up the
// window. The page asks the index for what its view needs; the tab tells it when the points
// changed (every few hundred milliseconds while a pass reads, and when it ends).
class MapTab : public QWidget {
    Q_OBJECT
public:
    MapTab(const QString& databaseFile, const QString& tileTemplate, QWidget* parent = nullptr);
    ~MapTab() override;

    // The tab has become the current one.
    void showing();
    // No pass is running or waiting.
    bool idle() const;
    // Records were stored: read them while the tab is shown.
    void recordsStored();

    QComboBox* sourceBox = nullptr;
    QComboBox* keywordBox = nullptr;
    QLabel* countLabel = nullptr;
    QLabel* unplacedLabel = nullptr; // how many records lie nowhere on the map
    QWebEngineView* view = nullptr;  // null until the tab is first shown

    static constexpr int kPageSize = 2000;
    // A slice of reading ends after this long, and the page hears of new points at most this
    // often while a pass reads.
    static constexpr int kSliceMs = 20;
    static constexpr int kUpdateMs = 250;

signals:
    // A pass has read every stored record and the page has heard of it.
    void passFinished();

private:
    void createPage();
    void requestPass();
    void startPass();
    void readSlice();
    void finishPass();
    void updatePage(bool finished, std::function<void()> then = {});
    void showCounts();
    void addFilterValues();
    void filterChosen();
    void showFailure(const QString& reason);

    QVBoxLayout* m_mapArea = nullptr; // holds the view once it is made
    QString m_databaseFile;
    QString m_tileTemplate;
    std::unique_ptr<MapPointFeed> m_feed;
    bool m_pageReady = false;
    bool m_passRunning = false;
    bool m_passWanted = false;
    bool m_refit = true; // the next update fits the view to the points again
    QElapsedTimer m_sinceUpdate;
    QTimer m_storedTimer; // gathers the records stored during a run into one pass
};
