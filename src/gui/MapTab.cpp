#include "gui/MapTab.h"

#include "core/MapPointFeed.h"
#include "gui/MapRecordBridge.h"
#include "store/DbError.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>

// The page's resources are in this static library; a resource that nothing references would be
// dropped by the linker unless it is registered explicitly. Global scope: Q_INIT_RESOURCE
// declares a function.
static void registerMapPageResources() {
    Q_INIT_RESOURCE(mapview);
}

namespace {

const QString kAllChoice = QStringLiteral("全部");

QComboBox* filterBox(QWidget* parent) {
    auto* box = new QComboBox(parent);
    // Wide enough for the usual labels and keywords; a long keyword is cut, not the window.
    box->setMinimumContentsLength(12);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->addItem(kAllChoice, QString());
    return box;
}

// Adds the values a box does not hold yet; the stored text is the item's data, the shown one
// has the blanks around it removed (keywords are stored with a trailing blank).
void addChoices(QComboBox* box, const QList<QString>& values) {
    for (const QString& value : values) {
        if (value.trimmed().isEmpty() || box->findData(value) >= 0)
            continue;
        box->addItem(value.trimmed(), value);
    }
}

} // namespace

MapTab::MapTab(const QString& databaseFile, const QString& tileTemplate, QWidget* parent)
    : QWidget(parent), m_databaseFile(databaseFile), m_tileTemplate(tileTemplate) {
    auto* layout = new QVBoxLayout(this);
    auto* filters = new QHBoxLayout;
    sourceBox = filterBox(this);
    keywordBox = filterBox(this);
    countLabel = new QLabel(this);
    countLabel->setTextFormat(Qt::PlainText); // shows the database's error text
    unplacedLabel = new QLabel(this);
    filters->addWidget(new QLabel(QStringLiteral("来源："), this));
    filters->addWidget(sourceBox);
    filters->addSpacing(12);
    filters->addWidget(new QLabel(QStringLiteral("关键词："), this));
    filters->addWidget(keywordBox);
    filters->addSpacing(12);
    filters->addWidget(countLabel);
    filters->addSpacing(12);
    filters->addWidget(unplacedLabel, 1);
    layout->addLayout(filters);
    m_mapArea = new QVBoxLayout;
    m_mapArea->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(m_mapArea, 1);
    connect(sourceBox, &QComboBox::currentIndexChanged, this, &MapTab::filterChosen);
    connect(keywordBox, &QComboBox::currentIndexChanged, this, &MapTab::filterChosen);
    // Records stored during a run are read together, a few times a second at most.
    m_storedTimer.setSingleShot(true);
    m_storedTimer.setInterval(kUpdateMs);
    connect(&m_storedTimer, &QTimer::timeout, this, &MapTab::requestPass);
}

// The view goes first: its page may still call back, and its bridge reads through the feed.
MapTab::~MapTab() {
    delete view;
    view = nullptr;
}

void MapTab::showing() {
    if (!view)
        createPage();
    if (view)
        requestPass();
}

bool MapTab::idle() const {
    return !m_passRunning && !m_passWanted && !m_storedTimer.isActive();
}

void MapTab::recordsStored() {
    if (view && isVisible() && !m_storedTimer.isActive())
        m_storedTimer.start();
}

void MapTab::createPage() {
    registerMapPageResources();
    try {
        m_feed = std::make_unique<MapPointFeed>(m_databaseFile);
    } catch (const DbError& error) { // tried again the next time the tab is shown
        showFailure(QString::fromUtf8(error.what()));
        return;
    }
    view = new QWebEngineView(this);
    QWebEnginePage* page = view->page();
    // The page is a resource of the program; the tiles it shows come from the tile server.
    page->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
    auto* channel = new QWebChannel(page);
    channel->registerObject(QStringLiteral("records"), new MapRecordBridge(*m_feed, channel));
    page->setWebChannel(channel);
    m_mapArea->addWidget(view);
    connect(view, &QWebEngineView::loadFinished, this, [this](bool ok) {
        if (!ok) {
            showFailure(QStringLiteral("地图页面加载失败"));
            return;
        }
        const QJsonObject config{{QStringLiteral("tiles"), m_tileTemplate}};
        view->page()->runJavaScript(
            QStringLiteral("mapView.start(") +
            QString::fromUtf8(QJsonDocument(config).toJson(QJsonDocument::Compact)) +
            QStringLiteral(")"));
        m_pageReady = true;
        if (m_passWanted && !m_passRunning)
            startPass();
    });
    view->load(QUrl(QStringLiteral("qrc:/mapview/map.html")));
}

void MapTab::requestPass() {
    m_passWanted = true;
    if (m_pageReady && !m_passRunning)
        startPass();
}

void MapTab::startPass() {
    m_passWanted = false;
    m_passRunning = true;
    try {
        if (m_feed->beginPass().cleared) {
            for (QComboBox* box : {sourceBox, keywordBox}) {
                const QSignalBlocker quiet(box);
                while (box->count() > 1)
                    box->removeItem(box->count() - 1);
                box->setCurrentIndex(0);
            }
            m_refit = true;
        }
    } catch (const DbError& error) {
        showFailure(QString::fromUtf8(error.what()));
        return;
    }
    m_sinceUpdate.start();
    readSlice();
}

// Reads pages into the index for a short slice, then lets the event loop run; the page hears
// of the new points now and then, and at the end of the pass.
void MapTab::readSlice() {
    QElapsedTimer slice;
    slice.start();
    bool more = true;
    try {
        while (more && slice.elapsed() < kSliceMs)
            more = m_feed->readPage(kPageSize);
        addFilterValues();
    } catch (const DbError& error) {
        showFailure(QString::fromUtf8(error.what()));
        return;
    }
    if (!more) {
        finishPass();
        return;
    }
    if (m_sinceUpdate.elapsed() >= kUpdateMs) {
        m_sinceUpdate.restart();
        updatePage(false);
    }
    QTimer::singleShot(0, this, &MapTab::readSlice);
}

void MapTab::finishPass() {
    const QPointer<MapTab> self(this);
    updatePage(true, [self] {
        if (!self)
            return;
        self->m_passRunning = false;
        emit self->passFinished();
        if (self->m_passWanted)
            self->startPass();
    });
}

// Tells the page the points' count and bounds; it then asks for the clusters of its view.
void MapTab::updatePage(bool finished, std::function<void()> then) {
    showCounts();
    QJsonObject state{{QStringLiteral("count"), double(m_feed->pointCount())},
                      {QStringLiteral("finished"), finished},
                      {QStringLiteral("refit"), m_refit}};
    if (const std::optional<MapPointIndex::Bounds> bounds = m_feed->bounds())
        state.insert(QStringLiteral("bounds"),
                     QJsonArray{bounds->south, bounds->west, bounds->north, bounds->east});
    m_refit = false;
    const QPointer<MapTab> self(this);
    view->page()->runJavaScript(
        QStringLiteral("mapView.update(") +
            QString::fromUtf8(QJsonDocument(state).toJson(QJsonDocument::Compact)) +
            QStringLiteral(")"),
        [self, then](const QVariant& shown) {
            if (!self)
                return;
            if (!shown.isValid()) { // the page's script is not there or failed
                self->showFailure(QStringLiteral("地图页面脚本出错"));
                return;
            }
            if (then)
                then();
        });
}

void MapTab::showCounts() {
    countLabel->setText(QStringLiteral("地图上的点：") + QString::number(m_feed->pointCount()));
    const qint64 unplaced = m_feed->unplacedCount();
    unplacedLabel->setText(unplaced > 0 ? QString::number(unplaced) +
                                              QStringLiteral(" 条数据没有坐标，未在地图上显示")
                                        : QString());
}

void MapTab::addFilterValues() {
    const MapPointFeed::Values values = m_feed->newFilterValues();
    for (QComboBox* box : {sourceBox, keywordBox}) {
        const QSignalBlocker quiet(box);
        addChoices(box, box == sourceBox ? values.sources : values.keywords);
    }
}

// The index holds every record whatever the filter: a filter only chooses which points count,
// so the page is told at once (and fits the view to them again).
void MapTab::filterChosen() {
    if (!m_feed)
        return;
    m_feed->setFilter({sourceBox->currentData().toString(), keywordBox->currentData().toString()});
    m_refit = true;
    if (m_pageReady)
        updatePage(!m_passRunning);
}

void MapTab::showFailure(const QString& reason) {
    m_passRunning = false;
    m_passWanted = false;
    unplacedLabel->clear();
    countLabel->setText(QStringLiteral("读取数据出错：") + reason);
}
