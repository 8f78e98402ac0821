dvz_add_test(shell_tests SOURCES
    shell/RunControlTest.cpp
    shell/DriverContractTest.cpp
    shell/EditionCaptionsTest.cpp
    ${DVZ_CORE_FIXTURE})
dvz_add_test(startup_tests GUI SOURCES shell/StartupTest.cpp)
add_dependencies(startup_tests dozevevaza)
dvz_add_test(window_run_tests GUI SOURCES shell/WindowRunTest.cpp ${DVZ_MAPSIM_SUPPORT})
add_dependencies(window_run_tests mapsim)
