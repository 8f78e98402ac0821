find_package(Threads REQUIRED)
# Debian ships cpp-httplib (with TLS) as a compiled library beside its header.
pkg_check_modules(BROWSER_TEST_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)

set(DVZ_BROWSER_WINDOWS browser/BrowserWindows.cpp browser/BrowserWindows.h browser/EventLoopWait.h)
set(DVZ_BROWSER_FIXTURE browser/BrowserFixture.cpp browser/BrowserFixture.h ${DVZ_BROWSER_WINDOWS})

dvz_add_test(browser_text_test SOURCES browser/ScriptTextTest.cpp)

dvz_add_test(browser_bridge_test LABEL browser
    SOURCES browser/MessageRulesTest.cpp browser/PageBridgeTest.cpp browser/PageServer.h
    ${DVZ_BROWSER_FIXTURE}
    LIBS PkgConfig::BROWSER_TEST_HTTPLIB Threads::Threads)

dvz_add_test(browser_window_test LABEL browser
    SOURCES browser/BrowserWindowTest.cpp ${DVZ_BROWSER_FIXTURE}
    LIBS PkgConfig::BROWSER_TEST_HTTPLIB Threads::Threads)
