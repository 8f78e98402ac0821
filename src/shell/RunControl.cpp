/*
 * Turns the main window's buttons into actions on the shared MainFormState and RunState. Starting
 * reads the picker's selection and the city and keyword memos into lists, checks the key, the
 * input and the source, starts the timer, resets the run, stores the city and keyword jobs in the
 * database and loads the source's start page. From then on each timer tick hands control to the
 * source's driver until stop. Stop, clear and export test the running flag held in the form's
 * stop-enabled state. Dialogs are reached only through signals, so no window is needed.
 */
#include "shell/RunControl.h"

#include "common/EditionCaptions.h"
#include "common/MyFunction.h"
#include "common/Platform.h"
#include "common/TextSplit.h"
#include "settings/AppSettings.h"
#include "settings/DivisionList.h"
#include "shell/JobQueueBuilder.h"
#include "shell/MainCore.h"
#include "sources/BrowserSlot.h"
#include "sources/DriverContract.h"
#include "sources/SourceDrivers.h"
#include "sources/SourceTable.h"
#include "store/DBlite.h"
#include "store/RecordArchive.h"
#include "store/RecordIntake.h"
#include "store/RecordTable.h"

#include <stdexcept>

namespace {
// Counts lines, not entries, so 100 lines holding several comma-separated entries each still pass.
constexpr int kMaxMemoLines = 100;

// Carriage returns are dropped and one final line feed is ignored. For example, "a\r\nb\r\n"
// counts 2, and so does "a\n\n".
int memoLineCount(const QString& text) {
    if (text.isEmpty())
        return 0;
    QString t = text;
    t.remove(u'\r');
    if (t.endsWith(u'\n'))
        t.chop(1);
    return int(t.count(u'\n')) + 1;
}

// Blank input gives no words. Otherwise each piece from splitDelimitedText is trimmed and kept.
QStringList exclusionWords(const QString& editText) {
    const QString trimmed = editText.trimmed();
    if (trimmed.isEmpty())
        return {};
    QStringList words;
    for (const QString& part : splitDelimitedText(trimmed))
        words << part.trimmed();
    return words;
}
} // namespace

RunControl::RunControl(MainCore& core) : m_core(core) {
    connect(&m_core.timer1(), &QTimer::timeout, this, &RunControl::Timer1Timer);
}

QStringList RunControl::splitMemo(const QString& memoText) {
    // Line ends and full-width commas both become ASCII commas, so "北京\r\n上海，广州" splits into 北京,
    // 上海 and 广州.
    QString text = memoText;
    text.remove(u'\r');
    text.replace(u'\n', u',');
    text.replace(u'，', u',');
    return splitText(text, QStringLiteral(","));
}

bool RunControl::initInputCity() {
    MainFormState& form = m_core.form();
    RunState& run = m_core.run();
    const int radio = form.checkedSourceRadio;
    // The picker is asked with withSheng false for sources 1, 5 and 6 and true for every other
    // source.
    const bool namesAlone = radio == 5 || radio == 6 || radio == 1;
    // cityList is replaced here, so picked cities come first and memo entries follow. With no
    // picker callback, only the memo counts.
    run.cityList = m_pickerSelection ? m_pickerSelection(!namesAlone) : QStringList();
    if (memoLineCount(form.cityMemo) > kMaxMemoLines) {
        m_core.showMLMessage(QStringLiteral("输入太多城市"));
        return false;
    }
    for (const QString& part : splitMemo(form.cityMemo)) {
        const QString trimmed = part.trimmed();
        if (trimmed.isEmpty())
            continue;
        // Removes every ASCII blank from the untrimmed part, so "广东省 广州市" becomes 广东省广州市.
        if (radio == 5 || radio == 1) {
            QString city = part;
            run.cityList << city.remove(u' ');
        } else if (radio == 6) {
            // An entry with a blank or of five or more characters is reduced by extractCityName; a
            // shorter one stays as trimmed.
            run.cityList << ((trimmed.contains(u' ') || trimmed.size() >= 5)
                                 ? extractCityName(part)
                                 : trimmed);
        } else {
            run.cityList << trimmed;
        }
    }
    return true;
}

bool RunControl::initInputKeyword() {
    MainFormState& form = m_core.form();
    RunState& run = m_core.run();
    run.keywordList.clear();
    if (memoLineCount(form.keywordMemo) > kMaxMemoLines) {
        m_core.showMLMessage(QStringLiteral("输入太多关键词，超过了100个"));
        return false;
    }
    for (const QString& part : splitMemo(form.keywordMemo)) {
        if (!part.trimmed().isEmpty())
            run.keywordList << part.trimmed();
    }
    return true;
}

void RunControl::clearOrInit() { m_core.run().resetForNewRun(); }

bool RunControl::ensureTencentKey() {
    AppSettings& settings = m_core.settings();
    // Only source 5 needs a key. A trimmed key of fewer than 10 characters is replaced by the
    // default key, and if that is also too short the settings dialog is requested and the start is
    // refused.
    if (m_core.form().checkedSourceRadio != 5 || settings.trimmedKey().size() >= 10)
        return true;
    settings.setKey(AppSettings::defaultKey());
    if (settings.trimmedKey().size() >= 10)
        return true;
    emit settingsDialogRequested();
    return false;
}

void RunControl::refuseStart() {
    // Clears the status text the start steps wrote, so a refused start leaves no initialising line
    // behind.
    m_core.form().statusLabel.clear();
    m_core.form().notify();
}

void RunControl::caijiClick() {
    MainFormState& form = m_core.form();
    RunState& run = m_core.run();
    if (!ensureTencentKey())
        return;
    form.statusLabel = QStringLiteral("初始化城市");
    form.notify();
    if (!initInputCity())
        return refuseStart();
    form.statusLabel = QStringLiteral("初始化关键词");
    form.notify();
    if (!initInputKeyword())
        return refuseStart();
    if (run.cityList.isEmpty()) {
        m_core.showMLMessage(QStringLiteral("请选择城市或者输入城市"));
        return refuseStart();
    }
    if (run.keywordList.isEmpty()) {
        m_core.showMLMessage(QStringLiteral("请输入关键词"));
        return refuseStart();
    }
    // Only the idle caption goes on. Any other caption ends here, after the lists above have been
    // read again.
    if (form.caijiCaption != QStringLiteral("开始采集"))
        return;
    if (!m_core.drivers().isAvailable(form.checkedSourceRadio)) {
        // Sources without a driver in this build would run forever without collecting.
        m_core.showMLMessage(QStringLiteral("该数据源暂不可用，请选择其他地图"));
        return refuseStart();
    }

    m_core.timer1().start();
    form.caijiCaption = QStringLiteral("正在采集");
    form.statusLabel = QStringLiteral("正在采集");
    form.setStopEnabled(true);
    form.caijiEnabled = false;
    form.notify();

    clearOrInit();
    run.excludeTitleWords << exclusionWords(form.excludeEdit);
    run.excludeAddressWords << exclusionWords(form.excludeEditAddr);
    run.step = -2;
    run.step9 = -2;
    // 1800 ms is the pace when selectSource picks no source; otherwise selectSource sets the
    // source's own interval.
    m_core.timer1().setInterval(m_core.scaledInterval(1800));
    m_startPageSource = 0;
    run.amapReloadTick = tickCount();
    selectSource();

    QString queueError;
    try {
        queueJobs();
    } catch (const std::exception& e) {
        // The run goes on with its first job; the user learns why nothing else was queued.
        queueError = QString::fromUtf8(e.what());
    }
    form.statusLabel =
        QStringLiteral("正在采集：") + run.job.city + QStringLiteral(" ") + run.job.keyword;
    form.notify();
    // The start page loads after the queue is stored. The queue error is shown last, when the run
    // is already going.
    loadStartPage();
    if (!queueError.isEmpty())
        m_core.showMLMessage(queueError);
}

void RunControl::selectSource() {
    RunState& run = m_core.run();
    BrowserSlot* primary = m_core.primaryBrowser();
    // Without a live primary browser, or for a radio with no source (number 0), the run keeps its
    // previous source and pace, and m_startPageSource stays 0.
    if (!primary || !primary->isLive())
        return;
    const SourceInfo info = sourceInfo(m_core.form().checkedSourceRadio);
    if (info.number == 0)
        return;
    run.sourceNumber = info.number;
    // Source numbers start at 1, so source 1's label is at index 0.
    run.sourceLabel = currentEditionCaptions().sourceLabels.at(info.number - 1);
    m_core.timer1().setInterval(m_core.scaledInterval(info.intervalMs));
    if (info.startPage != SourceInfo::StartPage::None)
        m_startPageSource = info.number;
}

void RunControl::queueJobs() {
    RunState& run = m_core.run();
    const SourceInfo info = sourceInfo(run.sourceNumber);
    const bool countyLevel = m_core.form().checkBox3;
    QStringList lines;
    bool linesRead = false;
    // The division list is read once per start instead of once per pair: same lines, far less I/O.
    const DistrictLookup districtsOf = [&](const QString& cityEntry) -> QStringList {
        if (!linesRead) {
            lines = readDivisionLines(m_core.cityAreaFile());
            linesRead = true;
        }
        const QString name = districtSearchName(cityEntry, lines);
        // An empty search name gives no districts instead of a search for an empty name.
        return name.isEmpty() ? QStringList() : expandDistricts(name, lines, countyLevel);
    };
    // The first pair is current before anything can fail, so a failed expansion leaves the
    // run with its first job and an empty queue.
    run.job = Job{run.cityList.first(), QString(), run.keywordList.first().trimmed()};
    // first() needs both lists to be non-empty, which caijiClick checks before calling. The
    // previous queue is removed before the plan is built.
    m_core.db().clearKeyword();
    const JobQueuePlan plan =
        buildJobQueue(run.cityList, run.keywordList, info.expandsDistricts, districtsOf);
    m_core.db().addKeyword(run.sourceNumber, plan.queued);
}

void RunControl::loadStartPage() {
    BrowserSlot* primary = m_core.primaryBrowser();
    if (!primary || m_startPageSource == 0)
        return;
    // Source 1 gets the drivers' local page as HTML with an about:blank base. Every other start
    // page is loaded by address from the service hosts.
    if (m_startPageSource == 1)
        primary->loadHtml(m_core.drivers().localAmapPage(), QUrl(QStringLiteral("about:blank")));
    else
        primary->loadAddress(startPageAddress(m_startPageSource, m_core.hosts()));
}

void RunControl::Timer1Timer() {
    // A driver that waits inside its tick runs the event loop; a tick due meanwhile is skipped
    // instead of running the driver a second time in the middle of the first.
    if (!m_core.form().stopEnabled() || m_inTick)
        return;
    // The flag is cleared on both paths. On failure it is cleared before stopBtnClick, so the next
    // run can tick.
    m_inTick = true;
    try {
        m_core.drivers().tick(m_core.run().sourceNumber);
    } catch (const std::exception& e) {
        // A failing queue database must not end the program: stop the run and say why.
        m_inTick = false;
        m_core.log(QStringLiteral("tick failed: ") + QString::fromUtf8(e.what()));
        stopBtnClick();
        m_core.showMLMessage(QStringLiteral("采集出错，已停止：") + QString::fromUtf8(e.what()));
        return;
    }
    m_inTick = false;
}

void RunControl::stopBtnClick() {
    MainFormState& form = m_core.form();
    RunState& run = m_core.run();
    // Used by the button, by a failing tick and at program exit. Called while idle, it repeats the
    // same resets and emits runStopped again.
    m_core.timer1().stop();
    run.stepDeadDetect = 0;
    run.stepWaitCount = 0;
    form.setStopEnabled(false);
    form.caijiEnabled = true;
    form.caijiCaption = QStringLiteral("开始采集");
    form.statusLabel = QStringLiteral("已完成");
    form.statusLabel2.clear();
    form.notify();
    m_core.contract().closeBrowserWindow();
    emit runStopped();
}

void RunControl::clearBtnClick() {
    MainFormState& form = m_core.form();
    // Refused while a run is going. Otherwise the in-memory records, counter, intake index and
    // labels are cleared before the stored records.
    if (form.stopEnabled()) {
        m_core.showMLMessage(QStringLiteral("采集中不能清空"));
        return;
    }
    m_core.records().resetToEmpty();
    m_core.records().setRowCounter(0);
    m_core.intake().resetIndex();
    form.dataCountLabel = QStringLiteral("0");
    form.statusLabel = QStringLiteral("  ");
    form.statusLabel2 = QStringLiteral("  ");
    form.notify();
    try {
        m_core.db().clearData();
    } catch (const std::exception& e) {
        // The grid is empty but the stored records are not: say so instead of ending the program.
        m_core.showMLMessage(QStringLiteral("清空数据库失败：") + QString::fromUtf8(e.what()));
    }
}

void RunControl::ToExportBtnClick() {
    if (m_core.form().stopEnabled()) {
        m_core.showMLMessage(QStringLiteral("正在采集不能导出数据！"));
        return;
    }
    emit exportDialogRequested();
}

void RunControl::SettingsBtnClick() {
    AppSettings& settings = m_core.settings();
    // Only an empty key gets the default here, unlike the length test at start. This makes the
    // dialog open with a key rather than an empty field.
    if (settings.key().isEmpty())
        settings.setKey(AppSettings::defaultKey());
    emit settingsDialogRequested();
}

void RunControl::cityPickerClick() { emit cityPickerRequested(); }
