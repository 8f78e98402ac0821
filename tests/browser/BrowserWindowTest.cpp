// The hidden windows' reactions to browser events: load ends of every frame, the script
// library, dialogs, refused certificates, the "local" scheme, cookies and the request hook.
#include "browser/BrowserFixture.h"
#include "browser/FrameScripts.h"
#include "browser/PageServer.h"
#include "browser/ScriptLibrary.h"
#include "records/GridRow.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWebEngineCookieStore>
#include <QWebEnginePage>
#include <QWebEngineProfile>

using namespace Qt::StringLiterals;

namespace {

// The main frame plus these three frames give four load ends per load, and the third frame comes
// from a data address rather than srcdoc, so both kinds of sub-frame are counted.
const QString threeFramePage =
    u"<html><body><iframe srcdoc='<p>one</p>'></iframe><iframe srcdoc='<p>two</p>'></iframe>"
    "<iframe src='data:text/html,<p>three</p>'></iframe></body></html>"_s;

class BrowserWindow : public BrowserFixture {
protected:
    // Loads the page and waits until the window handled this many load ends.
    void loadCountingLoadEnds(HiddenBrowser& browser, const QString& html, int loadEnds) {
        // Counting starts before the load so that no early load end is missed. The lambda holds a
        // reference to this local, so the connection is cut before returning; otherwise a later
        // load end would write to a variable that no longer exists.
        int handled = 0;
        const auto connection = QObject::connect(&browser, &HiddenBrowser::loadEndHandled,
                                                 [&](const QString&) { ++handled; });
        browser.loadHtml(html, QUrl(u"http://page.test/"_s));
        // The wait is for at least, not exactly, this many load ends, and on a time-out the
        // printed count shows how far the window got.
        EXPECT_TRUE(waitFor([&] { return handled >= loadEnds; })) << handled;
        QObject::disconnect(connection);
    }
    void writeLibrary(const QByteArray& text) {
        // Truncate matters when a shorter library follows a longer one, because without it the old
        // file's tail would stay after the new text. A failed open ends only this helper, not the
        // calling test.
        QFile file(ScriptLibrary::filePath(core().scriptFolder()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }
};

// Each load end raises the primary step by one until it reaches 1. From -5, four load ends give
// -4, -3, -2 and -1. From -2 they give -1, 0 and 1, and the step then stays at 1. A load end in
// the secondary window moves the primary step the same way and leaves its own step alone.
TEST_F(BrowserWindow, EveryFrameLoadEndRaisesThePrimaryStepUpToOne) {
    const struct {
        const char* name;
        bool secondary;
        int stepBefore;
        int stepAfter;
    } cases[] = {
        {"primary, four load ends from -5", false, -5, -1},
        {"primary, page of three frames from -2", false, -2, 1},
        {"primary, already at 1", false, 1, 1},
        {"secondary raises the primary step", true, -5, -1},
    };
    for (const auto& c : cases) {
        selectSource(SourceId::Mapbar);
        primarySlot().step = c.stepBefore;
        // The secondary step sits at -2 to show that no load end, not even one in the secondary
        // window, changes it.
        secondarySlot().step = -2;
        // The secondary window is cast to HiddenBrowser so that both branches of the conditional
        // have one type.
        HiddenBrowser& browser = c.secondary ? static_cast<HiddenBrowser&>(secondary()) : primary();
        loadCountingLoadEnds(browser, threeFramePage, 4);
        EXPECT_EQ(primarySlot().step, c.stepAfter) << c.name;
        EXPECT_EQ(secondarySlot().step, -2) << c.name;
    }
}

// In the secondary window the main frame gets the script library whatever the source. In the
// primary window it gets the library for Amap and Tianditu but not for Mapbar and 360, which keep
// the site's own $.
TEST_F(BrowserWindow, TheLibraryGoesIntoTheMainFrameBySourceAndWindow) {
    const struct {
        const char* name;
        bool secondary;
        SourceId source;
        bool library;
    } cases[] = {
        {"primary, Amap", false, SourceId::Amap, true},
        {"primary, Tianditu", false, SourceId::Tianditu, true},
        {"primary, Mapbar keeps the site's own $", false, SourceId::Mapbar, false},
        {"primary, 360 keeps the site's own $", false, SourceId::Map360, false},
        {"secondary, any source", true, SourceId::Map360, true},
    };
    for (const auto& c : cases) {
        selectSource(c.source);
        // Step 1 is already the load-end limit, so the load leaves the step as it is.
        primarySlot().step = 1;
        HiddenBrowser& browser = c.secondary ? static_cast<HiddenBrowser&>(secondary()) : primary();
        loadCountingLoadEnds(browser, u"<html><body><p>a</p></body></html>"_s, 1);
        // typeof gives function where the injected library defined jQuery and undefined where
        // nothing did.
        EXPECT_EQ(evaluate(browser, u"typeof jQuery"_s), c.library ? u"function"_s : u"undefined"_s)
            << c.name;
    }
}

// For Baidu, Sogou and Tencent the page's own window.$ turns up as window.aaa, and the function's
// name proves it is the page's function and not the library's. After a Mapbar load, aaa is
// undefined.
TEST_F(BrowserWindow, PageDollarIsKeptForTheSourcesThatInjectTheLibraryLater) {
    const QString page = u"<html><head><script>window.$ = function pageDollar() {};</script>"
                         "</head><body></body></html>"_s;
    for (SourceId source : {SourceId::Baidu, SourceId::Sogou, SourceId::Tencent}) {
        selectSource(source);
        loadCountingLoadEnds(primary(), page, 1);
        EXPECT_EQ(evaluate(primary(), u"typeof aaa === 'function' && aaa.name"_s), u"pageDollar"_s)
            << int(source);
    }
    selectSource(SourceId::Mapbar);
    loadCountingLoadEnds(primary(), page, 1);
    EXPECT_EQ(evaluate(primary(), u"typeof aaa"_s), u"undefined"_s);
}

// Sub-frames get their load-end scripts through the bridge: in the secondary window the
// library and silent alerts, in the primary window (sources 3 to 5) the kept page `$`.
TEST_F(BrowserWindow, SubFramesRunTheLoadEndScriptsInThemselves) {
    // Records that the secondary window reports take their city and keyword from this job.
    secondarySlot().job = {u"上海市"_s, QString(), u"酒店"_s};
    // Sogou is one of the sources whose primary window keeps the page's $.
    selectSource(SourceId::Sogou);
    // Both frames poll every 20 ms. A secondary frame waits for jQuery and for an alert whose text
    // contains msn. A primary frame waits for the page's $, set to 5 here, to appear as aaa. Each
    // frame reports one record and stops polling, and the record's title tells which condition
    // held.
    const QString probe = u"<script>window.$ = 5; var t = setInterval(function () {"
                          "  if (window.jQuery && String(window.alert).indexOf('msn') >= 0) {"
                          "    clearInterval(t); app.setDataRow('secondary frame ready', "
                          "'13800000001', '', '', '', '');"
                          "  }"
                          "  if (window.aaa === 5) {"
                          "    clearInterval(t); app.setDataRow('primary frame kept $', "
                          "'13800000002', '', '', '', '');"
                          "  }"
                          "}, 20);</script>"_s;
    // Escaping keeps the probe's quotes from ending the srcdoc attribute; the browser unescapes
    // them back into the frame's markup.
    const QString page =
        u"<html><body><iframe srcdoc=\"%1\"></iframe></body></html>"_s.arg(probe.toHtmlEscaped());
    secondary().loadHtml(page, QUrl(u"http://page.test/"_s));
    primary().loadHtml(page, QUrl(u"http://page.test/"_s));
    ASSERT_TRUE(waitFor([this] { return recordCount() == 2; }));
    // The two windows load independently, so either record may be row 1, and contains avoids
    // relying on their order.
    const QStringList titles = {cell(1, GridColumn::Title), cell(2, GridColumn::Title)};
    EXPECT_TRUE(titles.contains(u"secondary frame ready"_s)) << titles.join(u", ").toStdString();
    EXPECT_TRUE(titles.contains(u"primary frame kept $"_s)) << titles.join(u", ").toStdString();
}

TEST_F(BrowserWindow, LibraryLinesAreJoinedSoOnlyALibraryWithoutLineBreakNeedsWorks) {
    loadHtmlAndWait(primary(), u"<html><body><ul id='r'><li><p>a</p><p>b</p><p>c</p></li>"
                               "</ul></body></html>"_s);
    // Each case pairs a library text with a script whose result shows what the injection defined;
    // an empty text keeps the shipped library file.
    const struct {
        const char* name;
        QByteArray library;
        QString check;
        QString expected;
    } cases[] = {
        {"shipped minified library", QByteArray(),
         u"[jQuery.fn.jquery, $('#r li').find('p').last().prev().text(),"
         " typeof $.noConflict].join()"_s,
         u"3.7.1,b,function"_s},
        {"statements ending at line breaks", "window.libOne = 1\nwindow.libTwo = 2\n",
         u"typeof window.libTwo"_s, u"undefined"_s},
        {"line comment", "// the library\nwindow.libThree = 3;\n", u"typeof window.libThree"_s,
         u"undefined"_s},
        {"semicolons at line ends", "window.libFour = 4;\r\nwindow.libFive = 5;\r\n",
         u"window.libFour + window.libFive"_s, u"9"_s},
    };
    for (const auto& c : cases) {
        // The shipped-library case must come first, because every later case overwrites the
        // library file in the script folder.
        if (!c.library.isEmpty())
            writeLibrary(c.library);
        // The library goes straight into the main frame of the page already loaded, with no new
        // load between cases. Later cases therefore run in a page that still holds earlier
        // injections, which is why each case checks names of its own.
        FrameScripts::injectLibrary(primary(), BrowserSlot::mainFrame(), core().scriptFolder());
        // For the shipped library, $('#r li').find('p') gives the paragraphs a, b and c; last()
        // picks c and prev() picks b. For the semicolon case 4 + 5 gives 9, while the other two
        // cases become invalid or commented-out code once their lines are joined, so nothing is
        // defined.
        EXPECT_EQ(evaluate(primary(), c.check).toString(), c.expected) << c.name;
    }
}

// alert, confirm and prompt do not hold the script: confirm gives false and prompt gives null, so
// the record's title becomes after dialogs false null. In the secondary window, alert is later
// replaced by one whose text contains msn.
TEST_F(BrowserWindow, DialogsNeverStopAPage) {
    secondarySlot().job = {u"上海市"_s, QString(), u"酒店"_s};
    selectSource(SourceId::Map360);
    // n makes each window's phone text different.
    const auto page = [](int n) {
        return u"<html><body><script>alert('a'); var c = confirm('b'); var p = prompt('c', 'd');"
               "app.setDataRow('after dialogs ' + c + ' ' + p, '1380000000%1', '', '', '', '');"
               "</script></body></html>"_s.arg(n);
    };
    primary().loadHtml(page(1), QUrl(u"http://page.test/"_s));
    // Waiting for the first record before the second load fixes the rows: row 1 comes from the
    // primary window and row 2 from the secondary one.
    ASSERT_TRUE(waitFor([this] { return recordCount() == 1; }));
    secondary().loadHtml(page(2), QUrl(u"http://page.test/"_s));
    ASSERT_TRUE(waitFor([this] { return recordCount() == 2; }));
    EXPECT_EQ(cell(1, GridColumn::Title), u"after dialogs false null"_s);
    // The secondary window's record takes its city from the secondary slot's job.
    EXPECT_EQ(cell(2, GridColumn::City), u"上海市"_s);
    // The replacement is waited for rather than checked at once, since it comes with the load end
    // and not with the record.
    EXPECT_TRUE(waitFor([this] {
        return evaluate(secondary(), u"String(window.alert)"_s).toString().contains(u"msn"_s);
    }));
}

// A page whose certificate does not verify (self-signed, issued for another name) never runs:
// its load counts as a failed request that says the certificate was refused.
TEST_F(BrowserWindow, CertificateErrorsRefuseThePage) {
    // Takes the source's place as the window's event receiver and keeps only message names and
    // failure reasons.
    struct Recorder : BrowserEventReceiver {
        void frameLoaded(SlotRole, BrowserSlot&, const QString&) override {}
        void pageMessage(SlotRole, const QString& name, const QStringList&) override {
            messages << name;
        }
        void resourceLoaded(SlotRole, const QString&) override {}
        void pageFailed(SlotRole, const PageFailure& f) override {
            reasons << ActiveSource::failureReason(f);
        }
        QStringList messages;
        QStringList reasons;
    } recorder;
    httplib::SSLServer server(DVZ_SOURCE_DIR "/tests/browser/data/self-signed.crt",
                              DVZ_SOURCE_DIR "/tests/browser/data/self-signed.key");
    ASSERT_TRUE(server.is_valid());
    server.Get("/", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("<script>app.updateStep('12')</script>", "text/html");
    });
    // Each connection serves a single request and is then closed.
    server.set_keep_alive_max_count(1);
    // The system picks a free port on the loopback address, and the page address uses it.
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { server.listen_after_bind(); });
    // The load must not start before the server accepts connections, or it would fail as
    // unreachable rather than as refused.
    while (!server.is_running())
        std::this_thread::yield();
    primary().setEventReceiver(&recorder);
    primary().loadAddress(u"https://127.0.0.1:%1/"_s.arg(port));
    EXPECT_TRUE(waitFor([&] { return !recorder.reasons.isEmpty(); }));
    // A page that loaded anyway would have sent its step by now: an ordinary page follows.
    PageServer plain;
    // This page's message arriving shows that messages reach the recorder, so a refused page that
    // had run would show up as a second updateStep.
    plain.put("/", u"<script>app.updateStep('13')</script>"_s);
    primary().loadAddress(plain.url("/"));
    EXPECT_TRUE(waitFor([&] { return recorder.messages.size() == 1; }));
    // The recorder is a local, so the source becomes the receiver again first. The server thread
    // is stopped and joined before any ASSERT can leave the test, because destroying a joinable
    // std::thread terminates the program.
    primary().setEventReceiver(&core().source());
    server.stop();
    thread.join();
    // The plain page must add no failure, so exactly one reason is expected.
    ASSERT_EQ(recorder.reasons.size(), 1) << recorder.reasons.join(u'\n').toStdString();
    EXPECT_TRUE(recorder.reasons[0].startsWith(u"证书无效："_s)) << recorder.reasons[0].toStdString();
    // The prefix is five characters, so a size above 5 means some text follows it.
    EXPECT_GT(recorder.reasons[0].size(), 5);
    EXPECT_EQ(recorder.messages, QStringList{u"updateStep"_s});
}

TEST_F(BrowserWindow, LocalSchemeServesLocalFiles) {
    // The file name contains a blank, which FullyEncoded turns into %20, so the scheme handler has
    // to decode the address to find the file.
    const QString path = QDir(workingFolder()).filePath(u"local page.html"_s);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<script>app.updateStep('13')</script>");
    file.close();
    // Step 1 lets the page's updateStep take effect; at -2 it would be ignored.
    primarySlot().step = 1;
    primary().loadAddress(u"local://"_s + QUrl::fromLocalFile(path).path(QUrl::FullyEncoded));
    EXPECT_TRUE(waitFor([this] { return primarySlot().step == 13; }));
}

// Cookie changes happen asynchronously, so the store's signals are counted and each step waits for
// the store to catch up.
TEST_F(BrowserWindow, ClearCookiesDeletesTheCookiesOfEverySite) {
    PageServer server;
    // The server sets one cookie that lasts an hour, which the page then reads as visit=1.
    server.put("/", u"<html><body>c</body></html>"_s, {{"Set-Cookie", "visit=1; Max-Age=3600"}});
    QWebEngineCookieStore* store = primary().page()->profile()->cookieStore();
    int added = 0;
    int removed = 0;
    QObject::connect(store, &QWebEngineCookieStore::cookieAdded, [&] { ++added; });
    QObject::connect(store, &QWebEngineCookieStore::cookieRemoved, [&] { ++removed; });
    loadAddressAndWait(primary(), server.url("/"));
    ASSERT_TRUE(waitFor([&] { return added > 0; }));
    EXPECT_EQ(evaluate(primary(), u"document.cookie"_s), u"visit=1"_s);
    primary().clearCookies();
    ASSERT_TRUE(waitFor([&] { return removed > 0; }));
    // Loading again sets the cookie anew, and after the second clear the loaded page must also
    // read an empty document.cookie.
    loadAddressAndWait(primary(), server.url("/"));
    primary().clearCookies();
    EXPECT_TRUE(
        waitFor([&] { return evaluate(primary(), u"document.cookie"_s).toString().isEmpty(); }));
}

// The primary page reports the address of every request once its answer has arrived.
TEST_F(BrowserWindow, ThePageReportsItsAnsweredRequests) {
    // Message names and answered addresses share one list so that their order can be checked.
    struct Recorder : BrowserEventReceiver {
        void frameLoaded(SlotRole, BrowserSlot&, const QString&) override {}
        void pageMessage(SlotRole, const QString& name, const QStringList&) override {
            order << u"message "_s + name;
        }
        void resourceLoaded(SlotRole, const QString& address) override {
            if (!address.endsWith(u"/favicon.ico"_s)) // the browser's own request
                order << u"answer "_s + address;
        }
        void pageFailed(SlotRole, const PageFailure&) override {}
        QStringList order;
    } recorder;
    PageServer server;
    // updateStep runs at once, and the second fetch starts only after the first is answered. The
    // message therefore comes first, followed by the answers in fetch order.
    server.put("/", u"<html><body><script>fetch('/s?qt=s&wd=a').then(function () {"
                    " fetch('/other?wd=b'); }); app.updateStep('15');</script></body></html>"_s);
    primary().setEventReceiver(&recorder);
    loadAddressAndWait(primary(), server.url("/"));
    ASSERT_TRUE(waitFor([&] { return recorder.order.size() >= 3; }));
    // Restored before the checks so the window never keeps a pointer to the local recorder after
    // the test ends.
    primary().setEventReceiver(&core().source());
    // The exact match also shows that loading the document itself added no answer entry.
    const QStringList expected = {u"message updateStep"_s,
                                  u"answer "_s + server.url("/s?qt=s&wd=a"),
                                  u"answer "_s + server.url("/other?wd=b")};
    EXPECT_EQ(recorder.order.join(u'\n').toStdString(), expected.join(u'\n').toStdString());
}

// Failed requests of the page are reported however the page sent them, with what went wrong;
// answered requests are not, nor answers the page did not declare as JSON. A script that does
// not load and a page that does not load are reported too.
TEST_F(BrowserWindow, ThePageReportsItsFailedRequestsAndLoads) {
    // Counts finished pages by their updateStep and writes each failure as kind, HTTP status, an
    // unreadable mark and path, for example request 500 /busy.
    struct Recorder : BrowserEventReceiver {
        void frameLoaded(SlotRole, BrowserSlot&, const QString&) override {}
        void pageMessage(SlotRole, const QString& name, const QStringList&) override {
            if (name == u"updateStep"_s)
                ++pagesDone;
        }
        void resourceLoaded(SlotRole, const QString&) override {}
        void pageFailed(SlotRole, const PageFailure& f) override {
            const QString kind = f.kind == PageFailure::Kind::PageLoad ? u"page"_s
                                 : f.kind == PageFailure::Kind::Script ? u"script"_s
                                                                        : u"request"_s;
            failures << u"%1 %2%3 %4"_s.arg(kind)
                            .arg(f.httpStatus)
                            .arg(f.unreadable ? u" unreadable"_s : QString())
                            .arg(QUrl(f.address).path());
        }
        int pagesDone = 0;
        QStringList failures;
    } recorder;
    PageServer server;
    server.putAnswer("/good.json", u"{\"a\":1}"_s, "application/json");
    server.putAnswer("/cut.json", u"{\"a\":"_s, "application/json; charset=utf-8");
    server.putAnswer("/cut.txt", u"{\"a\":"_s, "text/plain");
    server.putAnswer("/busy", u"Internal Server Error"_s, "text/plain", 500);
    // /good.json answers properly and /cut.txt is not declared JSON, so neither is reported.
    // /cut.json is declared JSON but cut short, so both its XHR and its fetch fail as 200
    // unreadable. /busy fails with 500 twice, and /missing has no route, giving 404. Nothing
    // answers at port 9, giving status 0, and the absent script gives a script failure. try/catch
    // keeps a throwing synchronous send from stopping the script.
    server.put("/", u"<html><body><script src='/missing.js'></script><script>"
                    "function get(a, sync) { var x = new XMLHttpRequest(); x.open('GET', a, !sync);"
                    "  try { x.send(); } catch (e) {} }"
                    "get('/good.json', true); get('/cut.json', true); get('/missing', true);"
                    "get('/cut.txt', false); get('/busy', false);"
                    "Promise.all(['/good.json', '/cut.json', '/busy', 'http://127.0.0.1:9/x']"
                    "  .map(function (a) { return fetch(a).then(function (r) { return r.text(); },"
                    "                                    function () {}); }))"
                    "  .then(function () { app.updateStep('1'); });"
                    "</script></body></html>"_s);
    primary().setEventReceiver(&recorder);
    loadAddressAndWait(primary(), server.url("/"));
    // Seven failures are expected, plus updateStep once every fetch has settled. The rejection
    // handler lets Promise.all settle even for the unreachable address.
    ASSERT_TRUE(waitFor([&] { return recorder.pagesDone == 1 && recorder.failures.size() >= 7; }))
        << recorder.failures.join(u'\n').toStdString();
    // Loading an address the server does not have adds the eighth failure, of kind page with
    // status 404.
    loadAddressAndWait(primary(), server.url("/nothing-here"));
    ASSERT_TRUE(waitFor([&] { return recorder.failures.size() >= 8; }));
    primary().setEventReceiver(&core().source());
    QStringList failures = recorder.failures;
    // Sorting makes the comparison independent of the order in which failures arrive.
    failures.sort();
    const QStringList expected = {u"page 404 /nothing-here"_s,
                                  u"request 0 /x"_s,
                                  u"request 200 unreadable /cut.json"_s,
                                  u"request 200 unreadable /cut.json"_s,
                                  u"request 404 /missing"_s,
                                  u"request 500 /busy"_s,
                                  u"request 500 /busy"_s,
                                  u"script 0 /missing.js"_s};
    EXPECT_EQ(failures.join(u'\n').toStdString(), expected.join(u'\n').toStdString());
}

// A job's page that has been retired (its job ended) hands nothing over any more, not even a
// call it makes on its way out; the page loaded after it is heard again.
TEST_F(BrowserWindow, ARetiredPageIsNotHeardUntilTheNextPageHasLoaded) {
    selectSource(SourceId::Map360);
    loadHtmlAndWait(primary(), u"<html><body></body></html>"_s);
    // Step 1 lets the later updateStep('8') take effect.
    primarySlot().step = 1;
    QStringList handled;
    const auto connection =
        QObject::connect(&primary(), &HiddenBrowser::pageMessageHandled,
                         [&](const QString& name, const QStringList& args) {
                             // value(0) gives empty text when a message has no arguments.
                             handled << name + u':' + args.value(0);
                         });
    primary().retirePage();
    // This call comes from the retired page and must not be handled, not even once the next load
    // begins.
    primary().executeScript(u"app.updateStep('7')"_s);
    // The page loaded after retirement is heard again.
    loadAddressAndWait(primary(), u"about:blank"_s);
    primary().executeScript(u"app.updateStep('8')"_s);
    EXPECT_TRUE(waitForMessage(primary(), u"updateStep"_s));
    QObject::disconnect(connection);
    EXPECT_EQ(handled, QStringList{u"updateStep:8"_s});
    EXPECT_EQ(primarySlot().step, 8);
}

// A script that has not returned (a page waiting for a synchronous answer) keeps the window
// busy until it returns; a new load leaves the old page's scripts behind at once.
TEST_F(BrowserWindow, AScriptStillRunningKeepsThePageBusy) {
    // Busy-waits 300 ms inside the page, so the script has not returned when executeScript does.
    const QString spin = u"var until=Date.now()+300;while(Date.now()<until){}"_s;
    loadHtmlAndWait(primary(), u"<html><body></body></html>"_s);
    // The window's own scripts of the load end return at once.
    ASSERT_TRUE(waitFor([&] { return !primary().isBusy(); }));
    primary().executeScript(spin);
    // Checked at once: the window counts the script as running until its result comes back.
    EXPECT_TRUE(primary().isBusy());
    EXPECT_TRUE(waitFor([&] { return !primary().isBusy(); }));
    primary().executeScript(spin);
    primary().loadAddress(u"about:blank"_s);
    // The new load leaves the spinning script behind, so the window is not busy right away.
    EXPECT_FALSE(primary().isBusy());
    EXPECT_TRUE(waitFor([&] { return !primary().isLoading() && !primary().isBusy(); }));
}

} // namespace
