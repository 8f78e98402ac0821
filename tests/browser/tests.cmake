find_package(Threads REQUIRED)
# Debian ships cpp-httplib (with TLS) as a compiled library beside its header.
pkg_check_modules(BROWSER_TEST_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)

dvz_add_test(browser_text_test SOURCES browser/ScriptTextTest.cpp)

dvz_add_test(browser_bridge_test BROWSER
    SOURCES browser/BrowserFixture.cpp browser/MessageRulesTest.cpp browser/PageBridgeTest.cpp)

dvz_add_test(browser_window_test BROWSER
    SOURCES browser/BrowserFixture.cpp browser/BrowserWindowTest.cpp
    LIBS PkgConfig::BROWSER_TEST_HTTPLIB Threads::Threads)
