// The page object `app` in real pages: what travels, in which order, from which frames.
#include "browser/BrowserFixture.h"
#include "browser/PageBridge.h"
#include "browser/PageServer.h"
#include "browser/ScriptText.h"
#include "records/GridRow.h"

#include <QWebEnginePage>

using namespace Qt::StringLiterals;

namespace {

// Records every message the primary window handles from setup onwards, as the name and arguments
// joined by |.
class PageBridgeTest : public BrowserFixture {
protected:
    void SetUp() override {
        BrowserFixture::SetUp();
        selectSource(SourceId::Mapbar);
        primarySlot().step = 1;
        primarySlot().job = {u"北京市"_s, QString(), u"餐饮"_s};
        QObject::connect(&primary(), &HiddenBrowser::pageMessageHandled,
                         [this](const QString& name, const QStringList& args) {
                             m_messages.append(name + u'|' + args.join(u'|'));
                         });
    }
    QStringList m_messages;
};

// Calls made by a script in the head while the page still loads are queued and handled in their
// original order. updateStep answers success to the page, and the record then uses that answer as
// its title.
TEST_F(PageBridgeTest, CallsMadeWhileThePageLoadsAreQueuedAndKeepTheirOrder) {
    loadHtmlAndWait(primary(), u"<html><head><script>"
                               "var answer = app.updateStep('3');"
                               "app.setDataRow(answer, '13800000001', '', '', '', '');"
                               "app.updateStep('4');"
                               "</script></head><body></body></html>"_s);
    ASSERT_TRUE(waitFor([this] { return m_messages.size() == 3; }));
    EXPECT_EQ(m_messages, (QStringList{u"updateStep|3"_s, u"setDataRow|success|13800000001||||"_s,
                                       u"updateStep|4"_s}));
    EXPECT_EQ(primarySlot().step, 4);
    EXPECT_EQ(cell(1, GridColumn::Title), u"success"_s);
}

// The step message sent after 200 records is handled only once all 200 records are in the grid.
TEST_F(PageBridgeTest, AllRecordsOfABurstArriveBeforeTheStepThatFollowsThem) {
    loadHtmlAndWait(primary(), u"<html><body></body></html>"_s);
    // Stays -1 if the step message is never handled.
    int recordsWhenStepChanged = -1;
    QObject::connect(&primary(), &HiddenBrowser::pageMessageHandled,
                     [&](const QString& name, const QStringList&) {
                         if (name == u"updateStep")
                             recordsWhenStepChanged = recordCount();
                     });
    primary().executeScript(
        u"for (var i = 1; i <= 200; i++)"
        "  app.setDataRow('店' + i, '138' + (10000000 + i), '路' + i, '', '', '');"
        "app.updateStep('9');"_s);
    ASSERT_TRUE(waitFor([&] { return primarySlot().step == 9; }));
    EXPECT_EQ(recordsWhenStepChanged, 200);
    // Rows keep the order of the calls.
    for (int row : {1, 2, 100, 200})
        EXPECT_EQ(cell(row, GridColumn::Title), u"店"_s + QString::number(row)) << row;
}

TEST_F(PageBridgeTest, ArgumentsTravelAsTexts) {
    loadHtmlAndWait(primary(), u"<html><body></body></html>"_s);
    // Each argument becomes text: 12 gives 12, null and undefined give empty text, the array gives
    // a,b, 1.5 gives 1.5 and true gives true.
    primary().executeScript(u"app.setDataRow(12, null, undefined, ['a', 'b'], 1.5, true);"
                            "app.setDataRow('only a title');"
                            "app.checkPageEnd();"_s);
    ASSERT_TRUE(waitFor([this] { return m_messages.size() == 3; }));
    EXPECT_EQ(m_messages, (QStringList{u"setDataRow|12|||a,b|1.5|true"_s,
                                       u"setDataRow|only a title"_s, u"checkPageEnd|"_s}));
    EXPECT_EQ(recordCount(), 0); // no phone text, and a record without its six texts is dropped
    // app is frozen, so a page cannot replace its methods.
    EXPECT_EQ(evaluate(primary(), u"typeof app.updateStep + ',' + Object.isFrozen(app)"_s),
              u"function,true"_s);
}

// One frame reports a record, and a frame two levels down reports step 7. Quotes and tags inside
// srcdoc are written as &quot; and &lt;, one level of escaping per frame.
TEST_F(PageBridgeTest, SubFramesCallThroughTheMainFrame) {
    const QString frameScript =
        u"<script>app.setDataRow(&quot;frame %1&quot;, &quot;1380000000%1&quot;, '', '', '', '');"
        "</script>"_s;
    loadHtmlAndWait(
        primary(),
        u"<html><body><iframe srcdoc=\"%1\"></iframe>"
        "<iframe srcdoc=\"<iframe srcdoc='&lt;script&gt;app.updateStep(&quot;7&quot;)"
        "&lt;/script&gt;'></iframe>\"></iframe></body></html>"_s.arg(frameScript.arg(1)));
    ASSERT_TRUE(waitFor([this] { return primarySlot().step == 7 && recordCount() == 1; }));
    EXPECT_EQ(cell(1, GridColumn::Title), u"frame 1"_s);
}

// A frame of another site in a service page, and the page posting to itself, cannot add records
// or failures; a frame of the page's own origin is heard, its answered requests too. A batch
// that does not come from the bridge script is dropped.
TEST_F(PageBridgeTest, OnlyTheBridgeAndFramesOfThePagesOwnOriginAreHeard) {
    // Counts load ends and keeps messages and failures in one list, so any record or failure from
    // a source that must not be heard shows up.
    struct Recorder : BrowserEventReceiver {
        void frameLoaded(SlotRole, BrowserSlot&, const QString&) override { ++loadEnds; }
        void pageMessage(SlotRole, const QString& name, const QStringList& args) override {
            heard << name + u'|' + args.value(0);
        }
        void resourceLoaded(SlotRole, const QString& address) override {
            // Scheme and authority are dropped so that the resource compares as path and query
            // whatever the server's port.
            resources << QUrl(address).toString(QUrl::RemoveScheme | QUrl::RemoveAuthority);
        }
        void pageFailed(SlotRole, const PageFailure& f) override { heard << u"failed|"_s + f.address; }
        int loadEnds = 0;
        QStringList heard;
        QStringList resources;
    } recorder;
    const QString record = u"app.setDataRow('%1', '13800000001', '', '', '', '');"_s;
    // A forged call posts a plain object shaped like a bridge call to the given window.
    const QString forged =
        u"window.%1.postMessage({dvzBridgeCall: ['setDataRow', ['%2', '13800000002', '', '', '', '']]},"
        " '*');"_s;
    PageServer foreign;
    // The foreign frame sends a real bridge record, a forged call to the top window and a failing
    // synchronous request, and none of them may be heard.
    foreign.put("/frame", u"<script>"_s + record.arg(u"foreign"_s) +
                              forged.arg(u"top"_s, u"forged"_s) +
                              u"var x = new XMLHttpRequest(); x.open('GET', '/missing', false);"
                              " x.send();</script>"_s);
    PageServer own;
    own.putAnswer("/s", u"{}"_s, "application/json");
    // The page forges a call to itself. Its own-origin srcdoc frame fetches /s and then sends step
    // 8, the one message that must be heard.
    own.put("/", u"<html><body><script>"_s + forged.arg(u"self"_s, u"self"_s) +
                     u"</script><iframe src='"_s + foreign.url("/frame") +
                     u"'></iframe><iframe srcdoc=\"<script>fetch('/s?from=frame').then("
                     "function () { app.updateStep('8'); });</script>\"></iframe></body></html>"_s);
    primary().setEventReceiver(&recorder);
    primary().loadAddress(own.url("/"));
    // The foreign frame's posts come before its load end.
    const bool done = waitFor([&] {
        // Three load ends: the main frame and its two frames.
        return recorder.loadEnds >= 3 && recorder.heard.contains(u"updateStep|8"_s) &&
               recorder.resources.contains(u"/s?from=frame"_s);
    });
    // A batch handed straight to the bridge, not from its script, after the wait but before the
    // checks; had it been heard, updateStep|9 would appear.
    primary().page()->findChild<PageBridge*>()->receiveBatch(
        u"guessed"_s, u"[{\"method\":\"updateStep\",\"args\":[\"9\"]}]"_s);
    // Restored before the ASSERT so that a failure cannot leave the window pointing at the local
    // recorder.
    primary().setEventReceiver(&core().source());
    ASSERT_TRUE(done) << recorder.heard.join(u' ').toStdString() << " / "
                      << recorder.resources.join(u' ').toStdString();
    EXPECT_EQ(recorder.heard, QStringList{u"updateStep|8"_s});
}

// Job values go into script texts as string content; whatever they hold, they arrive intact
// and run nothing of their own.
TEST_F(PageBridgeTest, EscapedValuesArriveIntactFromScriptElementsAndInjectedScripts) {
    // The values include quotes, a backslash, a closing script tag, a line break, a line
    // separator, and text that would close the string and call updateStep. jsStringContent makes
    // each one fit both a single-quoted literal in a script element and a double-quoted one in an
    // injected script.
    const QString values[] = {
        u"餐饮"_s,
        u"it's \"quoted\" \\ back"_s,
        u"</script><script>app.updateStep('66')</script>"_s,
        u"line\nbreak\u2028sep"_s,
        u"'); app.updateStep('55'); ('"_s,
    };
    QString page = u"<html><head>"_s;
    QString injected;
    for (const QString& value : values) {
        const QString content = jsStringContent(value);
        page += u"<script>app.setDataRow('"_s + content + u"', 'p');</script>"_s;
        injected += u"app.setDataRow(\""_s + content + u"\", 'q');"_s;
    }
    loadHtmlAndWait(primary(), page + u"</head></html>"_s);
    primary().executeScript(injected + u"app.updateStep('8');"_s);
    // Step 8 follows every injected record, so all records have been handled by then.
    ASSERT_TRUE(waitFor([this] { return primarySlot().step == 8; }));
    // The records from the script elements (suffix p) come first in order, then the injected ones
    // (q), then the step. Neither 66 nor 55 may appear.
    QStringList expected;
    for (const QString& suffix : {u"p"_s, u"q"_s})
        for (const QString& value : values)
            expected.append(u"setDataRow|"_s + value + u'|' + suffix);
    expected.append(u"updateStep|8"_s);
    EXPECT_EQ(m_messages, expected);
}

} // namespace
