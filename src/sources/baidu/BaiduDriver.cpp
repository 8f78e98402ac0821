#include "sources/baidu/BaiduDriver.h"

#include "browser/BrowserSlot.h"
#include "browser/ScriptText.h"
#include "net/HttpClient.h"
#include "net/HttpTextFetch.h"
#include "net/ServiceHosts.h"
#include "sources/DriverContext.h"
#include "sources/baidu/BaiduSearchPages.h"

#include <QDateTime>
#include <QMutexLocker>

#include <stdexcept>

namespace {
const QString kStop = QStringLiteral("stop");
} // namespace

const SourceTraits& BaiduDriver::sourceTraits() {
    static constexpr SourceTraits traits{.id = SourceId::Baidu,
                                         .tickIntervalMs = 1000,
                                         .expandsDistricts = true,
                                         .keepsPageDollarOnLoad = true};
    return traits;
}

BaiduDriver::~BaiduDriver() {
    m_workers.stopAndWait(true);
}

QString BaiduDriver::startPageAddress() const {
    return m_context.hosts().base(QStringLiteral("baidu")) + QStringLiteral("/");
}

QString BaiduDriver::takeOverLibraryScript() {
    return QStringLiteral("if(!$j){var $j=$.noConflict();    $=aaa;};");
}

// The job goes in as escaped string content, so a quote in it cannot break the script.
QString BaiduDriver::searchScript(const Job& job) {
    return QStringLiteral("$j(\"#sole-input\").val(\"") + jsStringContent(job.searchText()) +
           QStringLiteral("\"); $j(\"#search-button\").click(); ") + updateStepCall(Submitted);
}

QString BaiduDriver::nextPageScript() {
    return QStringLiteral("if($j(\"a[tid=toNextPage]\").length>0){  "
                          "$j(\"a[tid=toNextPage]\")[0].click();  }else{") +
           updateStepCall(LastPage) + QStringLiteral("}");
}

QStringList BaiduDriver::capturedUrls() const {
    const QMutexLocker lock(&m_captureMutex);
    QStringList addresses;
    for (const Capture& capture : m_captured)
        addresses << capture.address;
    return addresses;
}

void BaiduDriver::forgetCaptures() {
    const QMutexLocker lock(&m_captureMutex);
    m_captured.clear();
}

void BaiduDriver::tick() {
    JobSlot& slot = primarySlot();
    m_context.log(QStringLiteral("baidu step:") + QString::number(slot.step));
    // A page of the job on its way (a worker fetching it, or the site's page still loading, up
    // to the read time-out) keeps the job alive: the watchdog counts only the ticks in which
    // nothing is awaited.
    if (m_workers.running() == 0 && pageWait(SlotRole::Primary) != PageWait::Waiting)
        titleWatchdogFired(DeadLimit);
    BrowserSlot& browser = primaryBrowser();
    if (slot.step == PageReady || slot.step == Search) {
        browser.executeScript(takeOverLibraryScript());
        browser.executeScript(libraryTestScript());
        browser.executeScript(searchScript(slot.job));
    }
    if (slot.step == LibraryMissing) {
        runScriptLibrary(browser);
        slot.step = Search;
    }
    bool listMade = false;
    bool listEmpty = true;
    {
        const QMutexLocker lock(&m_captureMutex);
        listMade = m_captureListMade;
        listEmpty = m_captured.isEmpty();
    }
    if (slot.step >= Submitted && slot.step != Paging && listMade && !listEmpty) {
        slot.deadTicks = 0;
        startWorkersForCaptures();
        return;
    }
    if (slot.step == NextPageClicked && listMade && listEmpty)
        slot.step = Submitted;
    if (slot.step == Submitted) {
        m_context.log(QStringLiteral("click next page"));
        slot.step = NextPageClicked;
        browser.executeScript(nextPageScript());
    } else if (slot.step == LastPage) {
        completeJob();
    }
}

// One single-page worker and one paging worker at most per pass; the list is emptied.
void BaiduDriver::startWorkersForCaptures() {
    QList<Capture> captured;
    {
        const QMutexLocker lock(&m_captureMutex);
        captured.swap(m_captured);
    }
    bool singleStarted = false;
    bool pagingStarted = false;
    for (const Capture& capture : captured) {
        if (BaiduSearchPages::isFirstPageSearch(capture.address) && !singleStarted) {
            singleStarted = true;
            startWorker(capture, false);
        } else if (BaiduSearchPages::isPagedSearch(capture.address) && !pagingStarted) {
            pagingStarted = true;
            primarySlot().step = Paging;
            startWorker(capture, true);
        }
    }
}

// The capture rule, applied when the answer to a request of the primary page has arrived.
void BaiduDriver::onResourceLoaded(SlotRole window, const QString& address) {
    // Once the job's paging has begun (or its list has ended) no capture is worked any more:
    // one kept now would be taken for the next job's search.
    const int step = primarySlot().step;
    if (window != SlotRole::Primary || step < CapturesFrom || step >= Paging)
        return;
    QString hostBase = m_context.hosts().base(QStringLiteral("baidu"));
    hostBase = hostBase.mid(hostBase.indexOf(QStringLiteral("//")) + 2);
    if (!BaiduSearchPages::isSearchRequest(address, hostBase))
        return;
    const QMutexLocker lock(&m_captureMutex);
    m_captureListMade = true;
    if (m_captured.isEmpty())
        m_captured.append({address, primarySlot().job});
}

// Points are labelled with the job whose search was captured, even when they arrive after it.
void BaiduDriver::startWorker(const Capture& capture, bool paging) {
    m_workers.start([this, capture, paging] { fetchPages(capture.address, paging, capture.job); });
}

void BaiduDriver::fetchPages(QString address, bool paging, const Job& job) {
    if (!paging) {
        fetchPage(address, job);
        return;
    }
    QString previous;
    int repeats = 0;
    for (int page = 0; page < MaxPages && !m_workers.aborted(); ++page) {
        address = BaiduSearchPages::pageAddress(address, page, QDateTime::currentSecsSinceEpoch());
        const QString result = fetchPage(address, job);
        if (result == kStop)
            return;
        repeats = result == previous ? repeats + 1 : 0;
        previous = result;
        if (repeats >= MaxRepeats)
            return;
    }
}

// A request that timed out or failed counts for the run, as the HTTP-paged sources' do.
void BaiduDriver::reportFailure(const QString& reason) {
    if (m_workers.aborted())
        return;
    m_workers.runOnMainThread([this, reason] {
        if (!m_workers.aborted() && m_context.isRunning())
            m_context.requestFailed(reason);
    });
}

QString BaiduDriver::fetchPage(const QString& address, const Job& job) {
    QString result;
    try {
        HttpClient client;
        client.setReadTimeoutMs(serviceReadTimeoutMs());
        client.setAbortFlag(&m_workers.abortFlag());
        client.setAbortCheck([this] { return !m_context.isRunning(); });
        client.setMaxBodyBytes(HttpClient::kServiceMaxBodyBytes);
        QString failure;
        const QString body = httpGetText(client, address, 2, &failure);
        if (body.isEmpty() && !failure.isEmpty()) {
            reportFailure(failure);
            return result;
        }
        const auto points = BaiduSearchPages::readAnswer(body);
        if (!points)
            return result;
        if (!m_context.isRunning() || m_workers.aborted())
            return kStop;
        // The page in one hand-over; each point checks the run again.
        bool stopped = false;
        m_workers.runOnMainThread([&] {
            for (const PointRecord& point : *points) {
                if (m_workers.aborted() || !m_context.isRunning()) {
                    stopped = true;
                    return;
                }
                m_context.offerRecord(job, point);
            }
        });
        if (stopped)
            return kStop;
        if (!points->isEmpty())
            result = points->first().title;
    } catch (const std::exception&) {
        // A malformed page is dropped; the paging goes on with the next one.
    }
    return result;
}
