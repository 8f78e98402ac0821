#include "gui/MapTab.h"

#include "core/MapPointFeed.h"
#include "gui/MapRecordBridge.h"
#include "store/DbError.h"

#include <QComboBox>
#include <QHBoxLayout>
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
    filters->addWidget(new QLabel(QStringLiteral("来源："), this));
    filters->addWidget(sourceBox);
    filters->addSpacing(12);
    filters->addWidget(new QLabel(QStringLiteral("关键词："), this));
    filters->addWidget(keywordBox);
    filters->addSpacing(12);
    filters->addWidget(countLabel, 1);
    layout->addLayout(filters);
    m_mapArea = new QVBoxLayout;
    m_mapArea->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(m_mapArea, 1);
    connect(sourceBox, &QComboBox::currentIndexChanged, this, &MapTab::filterChosen);
    connect(keywordBox, &QComboBox::currentIndexChanged, this, &MapTab::filterChosen);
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
    return !m_passRunning && !m_passWanted;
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
        view->page()->runJavaScript(QStringLiteral("mapView.start(") +
                                    QString::fromUtf8(QJsonDocument(config).toJson(
                                        QJsonDocument::Compact)) +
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
        const MapPointFeed::PassStart start = m_feed->beginPass();
        if (start.cleared) {
            for (QComboBox* box : {sourceBox, keywordBox}) {
                const QSignalBlocker quiet(box);
                while (box->count() > 1)
                    box->removeItem(box->count() - 1);
            }
        }
        if (start.restart)
            view->page()->runJavaScript(QStringLiteral("mapView.clear()"));
    } catch (const DbError& error) {
        showFailure(QString::fromUtf8(error.what()));
        return;
    }
    sendNextChunk();
}

// One page of points goes to the map; the next is read when the page has taken it, from the
// event loop.
void MapTab::sendNextChunk() {
    if (m_passWanted) { // a filter was chosen meanwhile: start over with it
        startPass();
        return;
    }
    std::optional<QByteArray> chunk;
    bool valuesLeft = false;
    try {
        addFilterValues();
        chunk = m_feed->nextChunk(kPageSize);
        valuesLeft = !chunk && !m_feed->filterValuesComplete();
    } catch (const DbError& error) {
        showFailure(QString::fromUtf8(error.what()));
        return;
    }
    if (valuesLeft) { // every point is shown; the filter boxes still get their last values
        QTimer::singleShot(0, this, &MapTab::sendNextChunk);
        return;
    }
    if (!chunk) {
        finishPass();
        return;
    }
    const QPointer<MapTab> self(this);
    view->page()->runJavaScript(
        QStringLiteral("mapView.addPoints(") + QString::fromUtf8(*chunk) + QStringLiteral(")"),
        [self](const QVariant& shown) {
            if (!self)
                return;
            if (!shown.isValid()) { // the page's script is not there or failed
                self->showFailure(QStringLiteral("地图页面脚本出错"));
                return;
            }
            self->countLabel->setText(QStringLiteral("地图上的点：") +
                                      QString::number(shown.toLongLong()));
            QTimer::singleShot(0, self.data(), &MapTab::sendNextChunk);
        });
}

void MapTab::finishPass() {
    const QPointer<MapTab> self(this);
    view->page()->runJavaScript(QStringLiteral("mapView.finish()"), [self](const QVariant& shown) {
        if (!self)
            return;
        self->countLabel->setText(QStringLiteral("地图上的点：") +
                                  QString::number(shown.toLongLong()));
        self->m_passRunning = false;
        emit self->passFinished();
        if (self->m_passWanted)
            self->startPass();
    });
}

void MapTab::addFilterValues() {
    const MapPointReader::Values values = m_feed->newFilterValues();
    for (QComboBox* box : {sourceBox, keywordBox}) {
        const QSignalBlocker quiet(box);
        addChoices(box, box == sourceBox ? values.sources : values.keywords);
    }
}

void MapTab::filterChosen() {
    if (!m_feed)
        return;
    m_feed->setFilter({sourceBox->currentData().toString(), keywordBox->currentData().toString()});
    requestPass();
}

void MapTab::showFailure(const QString& reason) {
    m_passRunning = false;
    m_passWanted = false;
    countLabel->setText(QStringLiteral("读取数据出错：") + reason);
}
