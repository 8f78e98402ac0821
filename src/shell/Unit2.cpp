/*
 * Builds the main window as a tab widget: the first tab holds the record grid, which views
 * MainCore's record model, and the input panel; help, contact and website tabs follow it. Each
 * edit of a memo, exclude field, check box or source radio is written into MainCore's form state
 * at once. When the form state signals a change, refreshFromCore copies its memo texts, button
 * captions and states, and labels back into the widgets, and the run buttons call RunControl
 * directly. The constructor only builds and connects the widgets; FormCreate must run after it to
 * size the window, set up the grid, data folder, edition captions and database, and it returns
 * false when the working folder holds no database.
 */
#include "shell/Unit2.h"

#include "common/EditionCaptions.h"
#include "shell/InfoTabs.h"
#include "shell/MainCore.h"
#include "shell/RunControl.h"
#include "shell/StartUp.h"
#include "store/DBlite.h"
#include "store/RecordIntake.h"
#include "store/RecordTable.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QCheckBox>
#include <QDir>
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
#include <QTimer>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Grid column widths 1..10; column 0 is hidden.
constexpr int kColumnWidths[] = {0, 50, 180, 150, 150, 150, 90, 90, 50, 70, 104};

// The label is parented to the given widget, so Qt deletes it along with that widget.
QLabel* label(const QString& text, QWidget* parent) { return new QLabel(text, parent); }
} // namespace

TForm2::TForm2(MainCore& core, QWidget* parent) : QWidget(parent), m_core(core) {
    resize(1095, 650);
    auto* layout = new QVBoxLayout(this);
    pageControl = new QTabWidget(this);
    pageControl->addTab(buildCollectTab(), QStringLiteral("数据采集"));
    pageControl->addTab(buildHelpTab(m_core.hosts(), this, &manualLink), QStringLiteral("使用帮助"));
    pageControl->addTab(buildContactTab(this), QStringLiteral("联系我们"));
    pageControl->addTab(new WebSiteTab(m_core.hosts(), this), QStringLiteral("官方网站"));
    layout->addWidget(pageControl);
    // Calls loadOnce each time the website tab becomes current; qobject_cast gives null for the
    // other tabs, so switching to them does nothing.
    connect(pageControl, &QTabWidget::currentChanged, this, [this](int index) {
        if (auto* site = qobject_cast<WebSiteTab*>(pageControl->widget(index)))
            site->loadOnce();
    });
    // Must come after the tabs are built, because it connects signals of the widgets that
    // buildInputPanel creates; those pointers are still null before then.
    connectToCore();
}

// Same order as the radio slots in buildInputPanel, so index i here is button id i + 1 and caption
// i in the edition captions.
std::array<QRadioButton*, 7> TForm2::sourceRadios() const {
    return {GaodeRadioBtn, RadioBtn360,  BaiduRadioBtn, SogouRadioBtn,
            TengxunRadioBtn, TubaRadioBtn, TianRadioBtn};
}

QWidget* TForm2::buildCollectTab() {
    auto* tab = new QWidget(this);
    auto* layout = new QVBoxLayout(tab);
    StringGrid1 = new QTableView(tab);
    StringGrid1->setModel(&m_core.records());
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setSelectionMode(QAbstractItemView::ContiguousSelection);
    StringGrid1->verticalHeader()->hide();
    StringGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    layout->addWidget(StringGrid1, 1);
    // New rows stay in sight while the user has not scrolled up to read earlier ones.
    connect(&m_core.records(), &QAbstractItemModel::rowsInserted, StringGrid1, [this] {
        QScrollBar* bar = StringGrid1->verticalScrollBar();
        // Follows new rows only when the bar is at or one step from the bottom: with a maximum of
        // 200, a value of 199 follows and 150 does not. The scroll is deferred to the event loop
        // so it runs after the view has grown its range for the inserted rows.
        if (bar->value() >= bar->maximum() - 1)
            QTimer::singleShot(0, StringGrid1, &QTableView::scrollToBottom);
    });
    layout->addWidget(buildInputPanel());
    return tab;
}

QWidget* TForm2::buildInputPanel() {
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
    cityLabels->addStretch();
    grid->addLayout(cityLabels, 0, 0);
    // The memo fills rows 1 to 4 of column 0; the keyword memo takes the same rows in column 1.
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
    // Button ids run 1 to 7 in this order, and the checked id is what goes into the form state's
    // checkedSourceRadio; the edition captions need at least seven entries, as at() is used.
    QRadioButton** radioSlots[] = {&GaodeRadioBtn, &RadioBtn360,     &BaiduRadioBtn, &SogouRadioBtn,
                              &TengxunRadioBtn, &TubaRadioBtn, &TianRadioBtn};
    for (int i = 0; i < 7; ++i) {
        *radioSlots[i] = new QRadioButton(captions.radioCaptions.at(i), panel);
        group->addButton(*radioSlots[i], i + 1);
        radios->addWidget(*radioSlots[i]);
    }
    radios->addStretch();
    // Checked before the idToggled connection exists, so this first check writes nothing into the
    // form state.
    GaodeRadioBtn->setChecked(true);
    connect(group, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked)
            m_core.form().checkedSourceRadio = id;
    });
    grid->addLayout(radios, 5, 0, 1, 2);

    CheckBox1 = new QCheckBox(QStringLiteral("不要座机 "), panel);
    CheckBox2 = new QCheckBox(QStringLiteral("不要没有联系方式的数据"), panel);
    CheckBox2->setChecked(true);
    CheckBox3 = new QCheckBox(QStringLiteral("采集到县级"), panel);
    CheckBox3->setChecked(true);
    auto* checks = new QHBoxLayout;
    checks->addWidget(CheckBox1);
    checks->addWidget(CheckBox2);
    checks->addWidget(CheckBox3);
    checks->addStretch();
    grid->addLayout(checks, 6, 0, 1, 2);

    caiji = new QPushButton(QStringLiteral("开始采集"), panel);
    stopBtn = new QPushButton(QStringLiteral("停止采集"), panel);
    // Starts disabled; afterwards only refreshFromCore sets it, from the form state's stopEnabled.
    stopBtn->setEnabled(false);
    ToExportBtn = new QPushButton(QStringLiteral("导出数据"), panel);
    SettingsBtn = new QPushButton(QStringLiteral("参数设置"), panel);
    clearBtn = new QPushButton(QStringLiteral("清空数据"), panel);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {caiji, stopBtn, ToExportBtn, SettingsBtn, clearBtn})
        buttons->addWidget(b);
    // Row 4 of column 2 lies below the two exclude fields and their labels, which take rows 0 to
    // 3.
    grid->addLayout(buttons, 4, 2);

    dataCountLabel = label(QStringLiteral("0"), panel);
    QFont big = dataCountLabel->font();
    // Doubles the default size, for example 9 points becomes 18, and makes it bold.
    big.setPointSize(big.pointSize() * 2);
    big.setBold(true);
    dataCountLabel->setFont(big);
    auto* count = new QHBoxLayout;
    count->addWidget(label(QStringLiteral("成功采集条数："), panel));
    count->addWidget(dataCountLabel);
    count->addStretch();
    grid->addLayout(count, 5, 2);
    statusLabel = label(QString(), panel);
    statusLabel2 = label(QString(), panel);
    // Keep the line's height while it is empty, so the grid does not jump when a text appears.
    statusLabel2->setMinimumHeight(statusLabel2->fontMetrics().height());
    grid->addWidget(statusLabel, 6, 2);
    // The second status line spans all three columns under everything else.
    grid->addWidget(statusLabel2, 7, 0, 1, 3);
    return panel;
}

// Column 0 stays hidden and columns 1 to 10 take their widths from kColumnWidths, indexed by
// column number, so its first entry is unused. Editions that hide the coordinate columns 9 and 10
// give the room they leave to columns 2, 5 and 8.
void TForm2::InitDataTable() {
    QHeaderView* header = StringGrid1->horizontalHeader();
    StringGrid1->setColumnHidden(0, true);
    for (int column = 1; column <= 10; ++column)
        header->resizeSection(column, kColumnWidths[column]);
    if (currentEditionCaptions().coordinateColumnsHidden) {
        StringGrid1->setColumnHidden(9, true);
        StringGrid1->setColumnHidden(10, true);
        header->resizeSection(2, 220);
        header->resizeSection(5, 250);
        header->resizeSection(8, 80);
    }
    // No data cell shows as selected after set-up.
    StringGrid1->clearSelection();
    // An invalid index also clears the current cell, so no cell keeps a focus frame.
    StringGrid1->setCurrentIndex(QModelIndex());
}

// Captions and the Tencent radio's visibility are set for every edition; with an empty radioLeft
// the radios keep the order of buildInputPanel.
void TForm2::applyEditionRule() {
    const EditionCaptions& captions = currentEditionCaptions();
    const auto radios = sourceRadios();
    for (int i = 0; i < 7; ++i)
        radios[i]->setText(captions.radioCaptions.at(i));
    TengxunRadioBtn->setVisible(captions.tencentRadioVisible);
    if (captions.radioLeft.isEmpty())
        return;
    // Editions that number their sources place the radios left to right by their positions.
    QList<std::pair<int, QRadioButton*>> placed;
    // All seven radios leave the layout; those with a position of 0 or more are reinserted sorted
    // by it, the others are hidden. With positions {2, 0, -1, 1, -1, -1, -1} the row shows 360,
    // Sogou, Gaode. Reinsertion starts at index 0, so the stretch added last stays at the end.
    for (int i = 0; i < 7; ++i) {
        m_radioLayout->removeWidget(radios[i]);
        if (captions.radioLeft.at(i) >= 0)
            placed.append({captions.radioLeft.at(i), radios[i]});
        else
            radios[i]->hide();
    }
    // std::sort is not stable, so radios with equal positions have no set order.
    std::sort(placed.begin(), placed.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (qsizetype i = 0; i < placed.size(); ++i)
        m_radioLayout->insertWidget(int(i), placed.at(i).second);
    // Reached only on the numbered-position path.
    TubaRadioBtn->setFixedWidth(100);
}

void TForm2::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    QCoreApplication::quit();
}

bool TForm2::FormCreate() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // On a screen under 750 pixels high the window drops to 500 pixels high and keeps its width,
    // for example 1095 by 500 on a 720-pixel screen.
    if (screen && screen->geometry().height() < 750)
        resize(width(), 500);
    if (screen)
        move(screen->availableGeometry().center() - rect().center());
    setWindowTitle(StartUp::windowTitle());
    InitDataTable();
    // Only the form state is cleared here; the memo widgets receive the empty text when
    // refreshFromCore runs at the end.
    m_core.form().cityMemo.clear();
    m_core.form().keywordMemo.clear();
    m_core.records().setRowCounter(0);
    StartUp::prepareDataFolder(m_core.paths().dataFolder);
    StartUp::writeDivisionListIfMissing(m_core.paths().dataFolder);
    applyEditionRule();
    // manualLink is set by buildHelpTab and may be null, hence the check.
    if (manualLink)
        manualLink->setVisible(currentEditionCaptions().manualLinkVisible);
    m_core.db().initDB();
    // On a wrong working folder the method returns after initDB, but before archived records are
    // reported and before the widgets are refreshed.
    if (!StartUp::workingFolderHoldsDatabase(m_core.paths().workingFolder)) {
        showMLMessage(QString::fromUtf16(StartUp::WorkingFolderMessage));
        return false;
    }
    m_core.intake().reportArchivedRecords();
    refreshFromCore();
    return true;
}

// exec shows the box modally and returns only when the user closes it; MainCore's messageRequested
// arrives here too.
void TForm2::showMLMessage(const QString& msg) {
    QMessageBox box(QMessageBox::Information, QStringLiteral("提示"), msg, QMessageBox::Ok, this);
    box.exec();
}

void TForm2::connectToCore() {
    MainFormState& form = m_core.form();
    RunControl& control = m_core.control();
    connect(&form, &MainFormState::changed, this, &TForm2::refreshFromCore);
    connect(&m_core, &MainCore::messageRequested, this, &TForm2::showMLMessage);
    connect(cityMemo, &QPlainTextEdit::textChanged, this,
            [this] { m_core.form().cityMemo = cityMemo->toPlainText(); });
    connect(keywordMemo, &QPlainTextEdit::textChanged, this,
            [this] { m_core.form().keywordMemo = keywordMemo->toPlainText(); });
    connect(excludeEdit, &QLineEdit::textChanged, this,
            [this](const QString& t) { m_core.form().excludeEdit = t; });
    connect(excludeEditAddr, &QLineEdit::textChanged, this,
            [this](const QString& t) { m_core.form().excludeEditAddr = t; });
    connect(CheckBox1, &QCheckBox::toggled, this, [this](bool on) { m_core.form().checkBox1 = on; });
    connect(CheckBox2, &QCheckBox::toggled, this, [this](bool on) { m_core.form().checkBox2 = on; });
    connect(CheckBox3, &QCheckBox::toggled, this, [this](bool on) { m_core.form().checkBox3 = on; });
    connect(caiji, &QPushButton::clicked, &control, &RunControl::caijiClick);
    connect(stopBtn, &QPushButton::clicked, &control, &RunControl::stopBtnClick);
    connect(clearBtn, &QPushButton::clicked, &control, &RunControl::clearBtnClick);
    connect(ToExportBtn, &QPushButton::clicked, &control, &RunControl::ToExportBtnClick);
    connect(SettingsBtn, &QPushButton::clicked, &control, &RunControl::SettingsBtnClick);
    connect(cityPickerLink, &QLabel::linkActivated, &control, &RunControl::cityPickerClick);
    // linkActivated fires only for a rich-text anchor, so the plain caption set in buildInputPanel
    // is replaced by an anchor here; the handler does not read the href.
    cityPickerLink->setText(QStringLiteral("<a href=\"pick\">选择城市</a>"));
}

void TForm2::refreshFromCore() {
    const MainFormState& form = m_core.form();
    // setPlainText fires textChanged and moves the cursor, so the widget is rewritten only when
    // its text differs; otherwise every keystroke would reset the memo being typed in.
    if (cityMemo->toPlainText() != form.cityMemo)
        cityMemo->setPlainText(form.cityMemo);
    if (keywordMemo->toPlainText() != form.keywordMemo)
        keywordMemo->setPlainText(form.keywordMemo);
    // The run button's caption and enabled state come only from the form state.
    caiji->setText(form.caijiCaption);
    caiji->setEnabled(form.caijiEnabled);
    stopBtn->setEnabled(form.stopEnabled());
    dataCountLabel->setText(form.dataCountLabel);
    statusLabel->setText(form.statusLabel);
    statusLabel2->setText(form.statusLabel2);
}
