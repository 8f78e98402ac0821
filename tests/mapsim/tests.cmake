# The map simulator's own behaviour, through plain HTTP.
pkg_check_modules(MAPSIM_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
dvz_add_test(mapsim_test
    SOURCES mapsim/TencentPlaceSearchTest.cpp mapsim/TiandituPoiQueryTest.cpp
            mapsim/FaultModeTest.cpp mapsim/SimHttp.cpp mapsim/SimHttp.h
            ${DVZ_MAPSIM_SUPPORT}
    LIBS PkgConfig::MAPSIM_HTTPLIB)
add_dependencies(mapsim_test mapsim)
