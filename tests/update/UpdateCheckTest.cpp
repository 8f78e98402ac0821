// The update check: the manifest's version against the program's, and the start-up check that
// only the main edition makes.
#include "update/UpdateCheck.h"
#include "common/ProductInfo.h"
#include "update/ScriptedHttpServer.h"
#include "update/StartupUpdateCheck.h"
#include "update/UpdateTestFiles.h"

#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Three failure kinds are covered: a truncated manifest, a path with no route on the scripted
// server, and a loopback port 1 connection. Each must come back unfetched and not newer, with a
// non-empty error.
TEST(UpdateCheck, ComparesThePublishedVersionAndFailsQuietly) {
    ScriptedHttpServer server;
    server.serveFile("/new.xml", versionManifest("5.0.0.10", u" 新版说明 "_s));
    server.serveFile("/same.xml", versionManifest(" 5.0.0.2 ", u" 新版说明 "_s));
    server.serveFile("/broken.xml", "<UpdateInfo><AppVersion>6");
    server.serveRedirect("/moved.xml", "/new.xml");

    // Goes through the redirect to /new.xml. Version parts compare as numbers, so 10 beats 2. The
    // message loses its surrounding spaces.
    UpdateCheckResult result = checkForUpdate(server.url("/moved.xml"), u"5.0.0.2"_s);
    EXPECT_TRUE(result.fetched);
    EXPECT_TRUE(result.newer);
    EXPECT_EQ(result.appVersion, u"5.0.0.10");
    EXPECT_EQ(result.updateMsg, u"新版说明");
    EXPECT_FALSE(checkForUpdate(server.url("/same.xml"), u"5.0.0.2"_s).newer);
    for (const QString& url : {server.url("/broken.xml"), server.url("/missing.xml"),
                               u"http://127.0.0.1:1/UpdateInfo.xml"_s}) {
        result = checkForUpdate(url, u"5.0.0.2"_s);
        EXPECT_FALSE(result.fetched) << url.toStdString();
        EXPECT_FALSE(result.newer);
        EXPECT_FALSE(result.error.isEmpty());
    }
}

// Built twice: once into the build's own edition and once into the other one.
TEST(UpdateCheck, OnlyTheMainEditionChecksAtStart) {
    ScriptedHttpServer server;
    server.serveFile("/update/dozevevaza/s/UpdateInfo.xml",
                     versionManifest("5.0.1.0", u" 新版说明 "_s));
    const QString url = server.url("/update/dozevevaza/s/UpdateInfo.xml");
    StartupUpdateCheck check(url, u"5.0.0.2"_s);
    QSignalSpy found(&check, &StartupUpdateCheck::newerVersionPublished);
    // Which edition this build is decides the expected result; DVZ_EXPECTED_EDITION pins the build
    // to the edition the build system chose.
    const bool mainEdition = editionId() == u"mirevo";
    EXPECT_EQ(editionId(), QStringLiteral(DVZ_EXPECTED_EDITION));
    // start returns true only for the main edition, and only that edition then fetches.
    EXPECT_EQ(check.start(100), mainEdition);
    if (mainEdition) {
        EXPECT_TRUE(found.wait(10000));
        ASSERT_EQ(found.size(), 1);
        // The signal carries the manifest URL and the trimmed message.
        EXPECT_EQ(found[0][0].toString(), url);
        EXPECT_EQ(found[0][1].toString(), u"新版说明");
    } else {
        // Waits long enough for a start-up check to have run. The empty request list shows the
        // other edition never even fetched the manifest.
        QTest::qWait(500);
        EXPECT_TRUE(found.isEmpty());
        EXPECT_TRUE(server.requests().empty());
    }
}
