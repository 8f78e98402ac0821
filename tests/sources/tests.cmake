set(DVZ_SIM_RUN support/SimRun.h ${DVZ_MAPSIM_SUPPORT} ${DVZ_CORE_FIXTURE})
dvz_add_test(source_run_tests SOURCES
    sources/TiandituRunTest.cpp
    sources/TencentRunTest.cpp
    sources/FaultRunTest.cpp
    ${DVZ_SIM_RUN})
add_dependencies(source_run_tests mapsim)
