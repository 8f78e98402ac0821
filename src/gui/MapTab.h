#pragma once

#include <QWidget>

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
// The page is made the first time the tab is shown. Each showing reads the records added since
// the last one, a page at a time: every page goes to the map before the next is read, with the
// event loop running in between, so a large archive never holds up the window.
class MapTab : public QWidget {
    Q_OBJECT
public:
    MapTab(const QString& databaseFile, const QString& tileTemplate, QWidget* parent = nullptr);
    ~MapTab() override;

    // The tab has become the current one.
    void showing();
    // No pass is running or waiting.
    bool idle() const;

    QComboBox* sourceBox = nullptr;
    QComboBox* keywordBox = nullptr;
    QLabel* countLabel = nullptr;
    QWebEngineView* view = nullptr; // null until the tab is first shown

    static constexpr int kPageSize = 2000;

signals:
    // A pass has handed every point to the page.
    void passFinished();

private:
    void createPage();
    void requestPass();
    void startPass();
    void sendNextChunk();
    void finishPass();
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
};
