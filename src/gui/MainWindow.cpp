/*
 * Builds the main window's five tabs and the collect panel, then keeps the panel's controls and
 * the core's ControlPanelState in step both ways: each edit writes its own field into the panel
 * state, and every change signal of that state runs refreshFromCore, which writes the state back
 * into the controls and sets the buttons for idle or busy. The constructor builds and wires the
 * widgets; prepare, called after it, sizes the window, sets up the grid, data folder and database,
 * and can refuse to go on. Buttons pass their actions to the core's RunController or to
 * SharedWorkControl.
 */
#include "gui/MainWindow.h"
#include "gui/widgets/PlainMessageBox.h"

#include "sources/SourceCatalog.h"
#include "sources/SourceRegistry.h"

#include "common/EditionCaptions.h"
#include "core/CollectorCore.h"
#include "core/RecordIntake.h"
#include "core/RunController.h"
#include "core/StartupChecks.h"
#include "gui/InfoTabs.h"
#include "gui/MapTab.h"
#include "gui/RunProgressView.h"
#include "gui/SharedWorkControl.h"
#include "gui/widgets/PickedCitiesLabel.h"
#include "net/ServiceHosts.h"
#include "records/RecordGridModel.h"
#include "store/DatabaseTables.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Grid column widths 1..10; column 0 is hidden.
constexpr int kColumnWidths[] = {0, 50, 180, 150, 150, 150, 90, 90, 50, 70, 104};

QLabel* label(const QString& text, QWidget* parent) {
    return new QLabel(text, parent);
}
} // namespace

MainWindow::MainWindow(CollectorCore& core, QWidget* parent) : QWidget(parent), m_core(core) {
    // This is the default size; prepare lowers the height to 500 on short screens and centres the
    // window.
    resize(1095, 650);
    auto* layout = new QVBoxLayout(this);
    pageControl = new QTabWidget(this);
    pageControl->addTab(buildCollectTab(), QStringLiteral("数据采集"));
    // The map tab reads the same database file as the core and builds its tile address on the
    // hosts' tiles entry.
    mapTab = new MapTab(m_core.paths().databaseFile,
                        m_core.hosts().base(QString::fromUtf16(ServiceHosts::TilesKey)), this);
    pageControl->addTab(mapTab, QStringLiteral("地图查看"));
    pageControl->addTab(buildHelpTab(m_core.hosts(), this, &manualLink),
                        QStringLiteral("使用帮助"));
    pageControl->addTab(buildContactTab(this), QStringLiteral("联系我们"));
    pageControl->addTab(new WebSiteTab(m_core.hosts(), this), QStringLiteral("官方网站"));
    layout->addWidget(pageControl);
    // Tab switches drive the lazy tabs: the site tab loads on its first selection, and the map tab
    // is told each time it is shown.
    connect(pageControl, &QTabWidget::currentChanged, this, [this](int index) {
        if (auto* site = qobject_cast<WebSiteTab*>(pageControl->widget(index)))
            site->loadOnce();
        else if (pageControl->widget(index) == mapTab)
            mapTab->showing();
    });
    // The map reads the records the archive has kept, while it is shown: intake gives a grid row
    // (a new one, or a row made ready before) to every record the archive has committed.
    connect(&m_core.records(), &QAbstractItemModel::rowsInserted, mapTab, &MapTab::recordsStored);
    connect(&m_core.records(), &QAbstractItemModel::dataChanged, mapTab, &MapTab::recordsStored);
    // The wiring comes last because connectToCore uses controls that the build steps above create.
    connectToCore();
}

MainWindow::~MainWindow() {
    // The confirmation callback captures this window, so the controller drops it before the window
    // goes.
    m_core.control().setClearConfirmation(nullptr);
}

// The order matches the button group's ids 1..7 and the caption indexes 0..6; refreshFromCore
// picks from it by source number minus one.
std::array<QRadioButton*, 7> MainWindow::sourceRadios() const {
    return {amapRadio,    map360Radio, baiduRadio,   sogouRadio,
            tencentRadio, mapbarRadio, tiandituRadio};
}

QWidget* MainWindow::buildCollectTab() {
    auto* tab = new QWidget(this);
    auto* layout = new QVBoxLayout(tab);
    recordGrid = new QTableView(tab);
    // The grid shows the core's record model directly, and no editing is allowed.
    recordGrid->setModel(&m_core.records());
    recordGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    recordGrid->setSelectionMode(QAbstractItemView::ContiguousSelection);
    recordGrid->verticalHeader()->hide();
    recordGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    layout->addWidget(recordGrid, 1);
    // New rows stay in sight while the user has not scrolled up to read earlier ones.
    connect(&m_core.records(), &QAbstractItemModel::rowsInserted, recordGrid, [this] {
        QScrollBar* bar = recordGrid->verticalScrollBar();
        // Being within one step of the bottom counts as following; the scroll is queued so it runs
        // after the view has taken in the new rows.
        if (bar->value() >= bar->maximum() - 1)
            QTimer::singleShot(0, recordGrid, &QTableView::scrollToBottom);
    });
    layout->addWidget(buildInputPanel());
    return tab;
}

QWidget* MainWindow::buildInputPanel() {
    auto* panel = new QWidget(this);
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 4, 0, 0);

    cityMemo = new QPlainTextEdit(panel);
    cityPickerLink = label(QStringLiteral("选择城市"), panel);
    cityPickerLink->setCursor(Qt::PointingHandCursor);
    cityPickerLink->setStyleSheet(QStringLiteral("color: #1a5fb4; text-decoration: underline;"));
    auto* cityLabels = new QHBoxLayout;
    cityLabels->addWidget(label(QStringLiteral("选择或输入城市"), panel));
    cityLabels->addWidget(label(QStringLiteral("(一行一个)"), panel));
    cityLabels->addWidget(cityPickerLink);
    pickedCitiesLabel = new PickedCitiesLabel(panel);
    pickedCitiesLabel->setObjectName(QStringLiteral("pickedCitiesLabel"));
    cityLabels->addWidget(pickedCitiesLabel);
    cityLabels->addStretch();
    grid->addLayout(cityLabels, 0, 0);
    // The city memo spans rows 1 to 4 of column 0; the keyword memo takes the same rows of column
    // 1.
    grid->addWidget(cityMemo, 1, 0, 4, 1);

    keywordMemo = new QPlainTextEdit(panel);
    // The memos hold a few lines; the grid above gets the rest of the height.
    for (QPlainTextEdit* memo : {cityMemo, keywordMemo})
        memo->setMaximumHeight(120);
    auto* keywordLabels = new QHBoxLayout;
    keywordLabels->addWidget(label(QStringLiteral("输入行业关键词，如：餐饮"), panel));
    keywordLabels->addWidget(label(QStringLiteral("(一行一个)"), panel));
    keywordLabels->addStretch();
    grid->addLayout(keywordLabels, 0, 1);
    grid->addWidget(keywordMemo, 1, 1, 4, 1);

    excludeEdit = new QLineEdit(panel);
    excludeEditAddr = new QLineEdit(panel);
    grid->addWidget(label(QStringLiteral("标题排除的词，多个词的用空格分开"), panel), 0, 2);
    grid->addWidget(excludeEdit, 1, 2);
    grid->addWidget(label(QStringLiteral("地址排除的词，多个词的用空格分开"), panel), 2, 2);
    grid->addWidget(excludeEditAddr, 3, 2);

    auto* radios = new QHBoxLayout;
    m_radioLayout = radios;
    auto* group = new QButtonGroup(panel);
    const EditionCaptions& captions = currentEditionCaptions();
    QRadioButton** radioSlots[] = {&amapRadio,    &map360Radio, &baiduRadio,   &sogouRadio,
                                   &tencentRadio, &mapbarRadio, &tiandituRadio};
    // Radio ids start at 1 to match the source numbers that SourceCatalog::fromNumber reads;
    // caption i names radio i.
    for (int i = 0; i < 7; ++i) {
        *radioSlots[i] = new QRadioButton(captions.radioCaptions.at(i), panel);
        group->addButton(*radioSlots[i], i + 1);
        radios->addWidget(*radioSlots[i]);
    }
    radios->addStretch();
    // Amap is checked before the group's toggle handler is connected, so this first check writes
    // nothing into the panel state.
    amapRadio->setChecked(true);
    connect(group, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (!checked)
            return;
        // An id the catalog does not know falls back to Amap.
        m_core.panel().source = SourceCatalog::fromNumber(id).value_or(SourceId::Amap);
        showAreaSearchChoice();
    });
    grid->addLayout(radios, 5, 0, 1, 2);

    dropLandlineBox = new QCheckBox(QStringLiteral("不要座机 "), panel);
    dropNoContactBox = new QCheckBox(QStringLiteral("不要没有联系方式的数据"), panel);
    // The toggle handlers are connected later, in connectToCore, so these defaults reach no panel
    // field; refreshFromCore in prepare then sets every box from the panel state.
    dropNoContactBox->setChecked(true);
    countyLevelBox = new QCheckBox(QStringLiteral("采集到县级"), panel);
    countyLevelBox->setChecked(true);
    auto* checks = new QHBoxLayout;
    checks->addWidget(dropLandlineBox);
    checks->addWidget(dropNoContactBox);
    checks->addWidget(countyLevelBox);
    splitAreasBox = new QCheckBox(QStringLiteral("按区域细分，采集完整（请求更多）"), panel);
    splitAreasBox->setToolTip(QStringLiteral(
        "每个城市按它的范围搜索，结果超过服务上限的区域分成四块再搜；只用于高德地图、腾讯地图和天地图"));
    checks->addWidget(splitAreasBox);
    checks->addStretch();
    grid->addLayout(checks, 6, 0, 1, 2);

    startButton = new QPushButton(QStringLiteral("开始采集"), panel);
    stopButton = new QPushButton(QStringLiteral("停止采集"), panel);
    stopButton->setEnabled(false);
    exportButton = new QPushButton(QStringLiteral("导出数据"), panel);
    settingsButton = new QPushButton(QStringLiteral("参数设置"), panel);
    clearButton = new QPushButton(QStringLiteral("清空数据"), panel);
    joinSharedButton = new QPushButton(QStringLiteral("加入共享采集"), panel);
    joinSharedButton->setToolTip(QStringLiteral(
        "按共享采集的计划和其他电脑一起采集，数据保存到参数设置里的共享数据库"));
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b :
         {startButton, stopButton, exportButton, settingsButton, clearButton, joinSharedButton})
        buttons->addWidget(b);
    // The buttons sit in row 4 of column 2, below the two exclude edits and level with the last
    // memo row.
    grid->addLayout(buttons, 4, 2);

    recordCountLabel = label(QStringLiteral("0"), panel);
    QFont big = recordCountLabel->font();
    // The count is shown bold at twice the label's point size.
    big.setPointSize(big.pointSize() * 2);
    big.setBold(true);
    recordCountLabel->setFont(big);
    auto* count = new QHBoxLayout;
    count->addWidget(label(QStringLiteral("成功采集条数："), panel));
    count->addWidget(recordCountLabel);
    count->addStretch();
    grid->addLayout(count, 5, 2);
    statusLabel = label(QString(), panel);
    statusLabel->setTextFormat(Qt::PlainText); // service reasons and titles, never markup
    detailStatusLabel = label(QString(), panel);
    detailStatusLabel->setTextFormat(Qt::PlainText);
    // Keep the line's height while it is empty, so the grid does not jump when a text appears.
    detailStatusLabel->setMinimumHeight(detailStatusLabel->fontMetrics().height());
    // The job progress takes the free space to the right of the status line.
    runProgressView = new RunProgressView(m_core.progress(), panel);
    // The shared-work control is made without a parent and then given this window, so it is
    // destroyed with the window.
    m_sharedWork = new SharedWorkControl(m_core, *runProgressView);
    m_sharedWork->setParent(this);
    auto* statusLine = new QHBoxLayout;
    statusLine->addWidget(statusLabel, 1);
    statusLine->addWidget(runProgressView);
    grid->addLayout(statusLine, 6, 2);
    grid->addWidget(detailStatusLabel, 7, 0, 1, 3);
    return panel;
}

void MainWindow::initGrid() {
    QHeaderView* header = recordGrid->horizontalHeader();
    // Column 0 of the model is kept but never shown.
    recordGrid->setColumnHidden(0, true);
    // Widths come from the table by column number, e.g. column 2 gets 180 pixels.
    for (int column = 1; column <= 10; ++column)
        header->resizeSection(column, kColumnWidths[column]);
    // Editions without coordinates hide columns 9 and 10 and give the space to columns 2, 5 and 8.
    if (currentEditionCaptions().coordinateColumnsHidden) {
        recordGrid->setColumnHidden(9, true);
        recordGrid->setColumnHidden(10, true);
        header->resizeSection(2, 220);
        header->resizeSection(5, 250);
        header->resizeSection(8, 80);
    }
    // No data cell shows as selected after set-up.
    recordGrid->clearSelection();
    recordGrid->setCurrentIndex(QModelIndex());
}

void MainWindow::applyEditionRule() {
    const EditionCaptions& captions = currentEditionCaptions();
    const auto radios = sourceRadios();
    for (int i = 0; i < 7; ++i)
        radios[i]->setText(captions.radioCaptions.at(i));
    tencentRadio->setVisible(captions.tencentRadioVisible);
    // With no position list the radios keep the order they were built in; when present, the list
    // is read at indexes 0..6.
    if (captions.radioLeft.isEmpty())
        return;
    // Editions that number their sources place the radios left to right by their positions.
    QList<std::pair<int, QRadioButton*>> placed;
    for (int i = 0; i < 7; ++i) {
        m_radioLayout->removeWidget(radios[i]);
        // A negative position hides that radio; the rest are put back by ascending position, e.g.
        // positions 2, -1, 0 put the third radio first, then the first, and hide the second.
        if (captions.radioLeft.at(i) >= 0)
            placed.append({captions.radioLeft.at(i), radios[i]});
        else
            radios[i]->hide();
    }
    std::sort(placed.begin(), placed.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    // Inserting at 0..n-1 places them before the stretch, which stays last in the row.
    for (qsizetype i = 0; i < placed.size(); ++i)
        m_radioLayout->insertWidget(int(i), placed.at(i).second);
    mapbarRadio->setFixedWidth(100);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    // The base handler accepts the close before the event loop is told to quit.
    QCoreApplication::quit();
}

bool MainWindow::prepare() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Screens under 750 pixels high get a window 500 pixels high; the width is kept.
    if (screen && screen->geometry().height() < 750)
        resize(width(), 500);
    if (screen)
        move(screen->availableGeometry().center() - rect().center());
    setWindowTitle(StartupChecks::windowTitle());
    initGrid();
    // Both memos start empty in the panel state; the refresh at the end copies that into the
    // controls.
    m_core.panel().cityMemo.clear();
    m_core.panel().keywordMemo.clear();
    m_core.records().setRowCounter(0);
    StartupChecks::prepareDataFolder(m_core.paths().dataFolder);
    StartupChecks::writeDivisionListIfUnusable(m_core.paths().dataFolder);
    applyEditionRule();
    if (manualLink)
        manualLink->setVisible(currentEditionCaptions().manualLinkVisible);
    DatabaseTables::create(m_core.paths().databaseFile);
    // On this path the hosts warning, the kept records and the refresh are all skipped.
    if (!StartupChecks::workingFolderHoldsDatabase(m_core.paths().workingFolder)) {
        showMessage(QString::fromUtf16(StartupChecks::WorkingFolderMessage));
        return false;
    }
    warnAboutHostsFile();
    // Kept records are reported only when the intake is set to show them.
    if (m_core.intake().showKeptRecords())
        m_core.intake().reportArchivedRecords();
    refreshFromCore();
    return true;
}

// The window still uses the good entries of a faulty file, but the user must know that the
// others point at the public services.
void MainWindow::warnAboutHostsFile() {
    const QString hostsIni = ServiceHosts::iniPathIn(m_core.paths().workingFolder);
    // A missing hosts.ini gives no message.
    if (!QFileInfo::exists(hostsIni))
        return;
    const QStringList problems = ServiceHosts::problemsIn(hostsIni);
    // Each problem is one entry; they are joined with Chinese semicolons into a single message.
    if (!problems.isEmpty())
        showMessage(QStringLiteral("服务地址文件 app/hosts.ini 有误，以下设置没有生效：") +
                    problems.join(QStringLiteral("；")));
}

void MainWindow::showMessage(const QString& msg) {
    PlainMessageBox::show(this, QMessageBox::Information, QStringLiteral("提示"), msg);
}

void MainWindow::connectToCore() {
    ControlPanelState& panelState = m_core.panel();
    RunController& control = m_core.control();
    // Any change of the panel state refreshes the whole window.
    connect(&panelState, &ControlPanelState::changed, this, &MainWindow::refreshFromCore);
    connect(&m_core, &CollectorCore::messageRequested, this, &MainWindow::showMessage);
    // Each control writes its field on every edit; refreshFromCore sets a text control only when
    // its text differs, and setChecked to the same state emits no toggle, so an edit does not come
    // back as another write.
    connect(cityMemo, &QPlainTextEdit::textChanged, this,
            [this] { m_core.panel().cityMemo = cityMemo->toPlainText(); });
    connect(keywordMemo, &QPlainTextEdit::textChanged, this,
            [this] { m_core.panel().keywordMemo = keywordMemo->toPlainText(); });
    connect(excludeEdit, &QLineEdit::textChanged, this,
            [this](const QString& t) { m_core.panel().excludeEdit = t; });
    connect(excludeEditAddr, &QLineEdit::textChanged, this,
            [this](const QString& t) { m_core.panel().excludeEditAddr = t; });
    connect(dropLandlineBox, &QCheckBox::toggled, this,
            [this](bool on) { m_core.panel().dropLandlines = on; });
    connect(dropNoContactBox, &QCheckBox::toggled, this,
            [this](bool on) { m_core.panel().dropWithoutContact = on; });
    connect(countyLevelBox, &QCheckBox::toggled, this,
            [this](bool on) { m_core.panel().countyLevel = on; });
    connect(splitAreasBox, &QCheckBox::toggled, this,
            [this](bool on) { m_core.panel().splitAreas = on; });
    // The start button asks for a run of what the boxes hold.
    connect(startButton, &QPushButton::clicked, &control,
            [this] { m_core.control().start(RunRequest::fromForm(m_core.panel())); });
    // While the window works for a shared collection, stop leaves it: the job in hand goes back.
    connect(stopButton, &QPushButton::clicked, this, [this] {
        // Only one of the two is stopped: the shared collection while it works, otherwise the
        // controller's run.
        if (m_sharedWork->working())
            m_sharedWork->stop();
        else
            m_core.control().stop();
    });
    connect(joinSharedButton, &QPushButton::clicked, m_sharedWork, &SharedWorkControl::join);
    connect(m_sharedWork, &SharedWorkControl::workingChanged, this, &MainWindow::refreshFromCore);
    connect(clearButton, &QPushButton::clicked, &control, &RunController::clearRecords);
    // Kept records go only after a yes; Enter answers no.
    control.setClearConfirmation([this](const QString& question) {
        return PlainMessageBox::ask(this, QStringLiteral("提示"), question, QMessageBox::No);
    });
    connect(exportButton, &QPushButton::clicked, &control, &RunController::requestExport);
    connect(settingsButton, &QPushButton::clicked, &control, &RunController::openSettings);
    connect(cityPickerLink, &QLabel::linkActivated, &control, &RunController::openCityPicker);
    // The label becomes a real link only here; until now it was plain text styled to look like
    // one.
    cityPickerLink->setText(QStringLiteral("<a href=\"pick\">选择城市</a>"));
}

// Splitting by area is a choice only for the sources that search a rectangle of the map.
void MainWindow::showAreaSearchChoice() {
    // This only enables or disables the box; its checked state is left as it is.
    splitAreasBox->setEnabled(SourceRegistry::traits(m_core.panel().source).searchesAreas);
}

void MainWindow::refreshFromCore() {
    const ControlPanelState& panelState = m_core.panel();
    // Texts are set only when they differ, so an unchanged memo keeps its cursor and undo history
    // and fires no textChanged.
    if (cityMemo->toPlainText() != panelState.cityMemo)
        cityMemo->setPlainText(panelState.cityMemo);
    if (keywordMemo->toPlainText() != panelState.keywordMemo)
        keywordMemo->setPlainText(panelState.keywordMemo);
    // A continued run puts its inputs and filters back into the panel.
    if (excludeEdit->text() != panelState.excludeEdit)
        excludeEdit->setText(panelState.excludeEdit);
    if (excludeEditAddr->text() != panelState.excludeEditAddr)
        excludeEditAddr->setText(panelState.excludeEditAddr);
    dropLandlineBox->setChecked(panelState.dropLandlines);
    dropNoContactBox->setChecked(panelState.dropWithoutContact);
    countyLevelBox->setChecked(panelState.countyLevel);
    splitAreasBox->setChecked(panelState.splitAreas);
    showAreaSearchChoice();
    // Source numbers run 1..7, so number minus one picks the radio; checking the radio that is
    // already checked changes nothing.
    sourceRadios()[size_t(SourceCatalog::number(panelState.source) - 1)]->setChecked(true);
    // A shared collection counts as busy even while the controller itself is idle.
    const bool sharing = m_sharedWork && m_sharedWork->working();
    const bool idle = panelState.state() == RunState::Idle && !sharing;
    // Idle enables start and join and disables stop; busy does the opposite and relabels start.
    startButton->setText(idle ? QStringLiteral("开始采集") : QStringLiteral("正在采集"));
    startButton->setEnabled(idle);
    stopButton->setEnabled(!idle);
    joinSharedButton->setEnabled(idle);
    recordCountLabel->setText(QString::number(panelState.recordCount));
    statusLabel->setText(panelState.status);
    detailStatusLabel->setText(panelState.detailStatus);
}
