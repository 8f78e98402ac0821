# The map simulator's own behaviour: its JSON services through plain HTTP, its Amap API and
# the search pages of the sites in a real browser page.
pkg_check_modules(MAPSIM_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
dvz_add_test(mapsim_test LABEL simulator
    SOURCES mapsim/TencentPlaceSearchTest.cpp mapsim/TiandituPoiQueryTest.cpp
            mapsim/FaultModeTest.cpp mapsim/AmapMapbarDataTest.cpp mapsim/SimulatorLifetimeTest.cpp
            mapsim/BaiduSearchAnswerTest.cpp mapsim/UpdateSiteTest.cpp update/RecordingUpdateUi.h
            mapsim/AreaSearchTest.cpp
            mapsim/SimHttp.cpp mapsim/SimHttp.h
            ${DVZ_MAPSIM_SUPPORT}
    LIBS PkgConfig::MAPSIM_HTTPLIB)
add_dependencies(mapsim_test mapsim)

dvz_add_test(mapsim_browser_test LABEL browser
    SOURCES mapsim/AmapJsApiTest.cpp mapsim/MapbarSearchPageTest.cpp
            mapsim/Map360SearchPageTest.cpp mapsim/BaiduSearchPageTest.cpp
            mapsim/SogouSearchPageTest.cpp
            mapsim/ScriptedPage.cpp mapsim/ScriptedPage.h
            mapsim/LibraryHandshake.cpp mapsim/LibraryHandshake.h mapsim/PagingCase.h
            ${DVZ_MAPSIM_SUPPORT})
add_dependencies(mapsim_browser_test mapsim)
