#include "gui/MapTab.h"

#include "gui/MapRecordBridge.h"
#include "store/DbError.h"

#include <QComboBox>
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
    m_storedTimer.setInterval(kStoredMs);
    connect(&m_storedTimer, &QTimer::timeout, this, &MapTab::requestPass);
}

// The view goes first: its page may still call back, and its bridge reads through the loader.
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
    return !m_storedTimer.isActive() &&
           (!m_loader || (m_loader->settled() && m_heard && !m_updating));
}

void MapTab::recordsStored() {
    if (view && isVisible() && !m_storedTimer.isActive())
        m_storedTimer.start();
}

void MapTab::createPage() {
    registerMapPageResources();
    try {
        m_loader = std::make_unique<MapPointLoader>(m_databaseFile);
    } catch (const DbError& error) { // tried again the next time the tab is shown
        showFailure(QString::fromUtf8(error.what()));
        return;
    }
    connect(m_loader.get(), &MapPointLoader::changed, this, &MapTab::pointsChanged);
    view = new QWebEngineView(this);
    QWebEnginePage* page = view->page();
    // The page is a resource of the program; the tiles it shows come from the tile server.
    page->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
    auto* channel = new QWebChannel(page);
    channel->registerObject(QStringLiteral("records"), new MapRecordBridge(*m_loader, channel));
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
        // What the loader read while the page loaded.
        if (m_updateWanted)
            updatePage();
    });
    view->load(QUrl(QStringLiteral("qrc:/mapview/map.html")));
}

// The loader reads while the page loads; the page hears of the points once it is there.
void MapTab::requestPass() {
    if (!m_loader)
        return;
    m_heard = false;
    m_loader->readNew();
}

void MapTab::pointsChanged(const MapPointLoader::State& state) {
    if (state.cleared) {
        for (QComboBox* box : {sourceBox, keywordBox}) {
            const QSignalBlocker quiet(box);
            while (box->count() > 1)
                box->removeItem(box->count() - 1);
            box->setCurrentIndex(0);
        }
        m_refit = true;
    }
    addFilterValues(state.newValues);
    if (state.filterNumber != m_filterShown) {
        m_filterShown = state.filterNumber;
        m_refit = true;
    }
    if (!state.failure.isEmpty()) {
        showFailure(state.failure);
        return;
    }
    countLabel->setText(QStringLiteral("地图上的点：") + QString::number(state.pointCount));
    unplacedLabel->setText(state.unplacedCount > 0
                               ? QString::number(state.unplacedCount) +
                                     QStringLiteral(" 条数据没有坐标，未在地图上显示")
                               : QString());
    m_heard = false;
    updatePage();
}

// Tells the page the points' count and bounds as the loader last told them; the page then asks
// for the clusters of its view. One update is on its way at a time: points that change
// meanwhile (or while the page loads) are told when it has arrived.
void MapTab::updatePage() {
    if (!m_pageReady || m_updating) {
        m_updateWanted = true;
        return;
    }
    const MapPointLoader::State& points = m_loader->state();
    const bool finished = m_loader->settled();
    QJsonObject state{{QStringLiteral("count"), double(points.pointCount)},
                      {QStringLiteral("finished"), finished},
                      {QStringLiteral("refit"), m_refit}};
    if (points.bounds)
        state.insert(QStringLiteral("bounds"), QJsonArray{points.bounds->south, points.bounds->west,
                                                          points.bounds->north, points.bounds->east});
    m_refit = false;
    m_updating = true;
    m_updateWanted = false;
    const QPointer<MapTab> self(this);
    view->page()->runJavaScript(
        QStringLiteral("mapView.update(") +
            QString::fromUtf8(QJsonDocument(state).toJson(QJsonDocument::Compact)) +
            QStringLiteral(")"),
        [self, finished](const QVariant& shown) {
            if (!self)
                return;
            self->m_updating = false;
            if (!shown.isValid()) { // the page's script is not there or failed
                self->showFailure(QStringLiteral("地图页面脚本出错"));
                return;
            }
            if (self->m_updateWanted) {
                self->updatePage();
                return;
            }
            self->m_heard = true;
            if (finished && self->m_loader->settled())
                emit self->passFinished();
        });
}

void MapTab::addFilterValues(const MapPointFeed::Values& values) {
    for (QComboBox* box : {sourceBox, keywordBox}) {
        const QSignalBlocker quiet(box);
        addChoices(box, box == sourceBox ? values.sources : values.keywords);
    }
}

// The index holds every record whatever the filter: a filter only chooses which points count,
// and the page is told once the loader has applied it (and fits the view to them again).
void MapTab::filterChosen() {
    if (!m_loader)
        return;
    m_heard = false;
    m_loader->setFilter(
        {sourceBox->currentData().toString(), keywordBox->currentData().toString()});
}

void MapTab::showFailure(const QString& reason) {
    m_heard = true;
    unplacedLabel->clear();
    countLabel->setText(QStringLiteral("读取数据出错：") + reason);
}
