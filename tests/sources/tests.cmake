set(DVZ_SIM_RUN support/SimRun.h ${DVZ_MAPSIM_SUPPORT} ${DVZ_CORE_FIXTURE})
dvz_add_test(source_run_tests LABEL simulator SOURCES
    sources/TiandituRunTest.cpp
    sources/TencentRunTest.cpp
    sources/TencentKeyRunTest.cpp
    sources/FaultRunTest.cpp
    sources/AreaSplitRunTest.cpp
    ${DVZ_SIM_RUN})
add_dependencies(source_run_tests mapsim)

dvz_add_test(source_driver_tests SOURCES
    sources/AmapDriverTest.cpp
    sources/BaiduDriverTest.cpp
    sources/BaiduSearchPagesTest.cpp
    sources/Map360DriverTest.cpp
    sources/SogouDriverTest.cpp
    sources/MapbarDriverTest.cpp
    sources/JobSequencerTest.cpp
    sources/SourceCatalogTest.cpp
    sources/SourceCoordinatesTest.cpp
    sources/AnswerReadingTest.cpp
    sources/AreaSplitRuleTest.cpp
    sources/AreaCutterTest.cpp
    sources/TencentKeyRingTest.cpp
    ${DVZ_CORE_FIXTURE})

set(DVZ_SIM_BROWSER_RUN ${DVZ_SIM_RUN} support/SimBrowserRun.h browser/BrowserWindows.cpp browser/BrowserWindows.h browser/EventLoopWait.h)
dvz_add_test(source_browser_run_tests LABEL browser SOURCES
    sources/AmapRunTest.cpp
    sources/BaiduRunTest.cpp
    sources/MapbarRunTest.cpp
    sources/TwoSlotRunTest.cpp
    sources/BrowserFaultRunTest.cpp
    ${DVZ_SIM_BROWSER_RUN})
add_dependencies(source_browser_run_tests mapsim)

# Driver behaviour against a small loopback server of the test's own.
pkg_check_modules(LATE_PAGE_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
dvz_add_test(source_late_page_test SOURCES sources/TencentLatePageTest.cpp
    sources/TiandituPagingTest.cpp sources/BaiduWorkerTest.cpp ${DVZ_CORE_FIXTURE}
    LIBS PkgConfig::LATE_PAGE_HTTPLIB)
