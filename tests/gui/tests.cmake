dvz_add_test(gui_dialogs_test GUI SOURCES
    gui/CityPickerDialogTest.cpp
    gui/SettingsDialogTest.cpp
    gui/ExportDialogTest.cpp
    ${DVZ_EXPORT_SUPPORT})
dvz_add_test(startup_tests GUI LABEL process SOURCES gui/StartupTest.cpp ${DVZ_SMALL_DISK})
add_dependencies(startup_tests dozevevaza)
dvz_add_test(window_run_tests GUI LABEL browser SOURCES gui/MainWindowRunTest.cpp
    gui/MainWindowSourceRunTest.cpp browser/BrowserWindows.cpp browser/BrowserWindows.h
    browser/EventLoopWait.h ${DVZ_MAPSIM_SUPPORT})
add_dependencies(window_run_tests mapsim)
# The map tab; the simulator's data set gives it the places the services put their shops.
dvz_add_test(map_tab_test GUI LABEL browser SOURCES gui/MapTabTest.cpp browser/EventLoopWait.h
    browser/PageServer.h
    ${CMAKE_SOURCE_DIR}/tools/mapsim/SampleData.cpp ${CMAKE_SOURCE_DIR}/tools/mapsim/CityTable.cpp
    LIBS PkgConfig::BROWSER_TEST_HTTPLIB Threads::Threads)
target_include_directories(map_tab_test PRIVATE ${CMAKE_SOURCE_DIR}/tools/mapsim)

# Continuing an interrupted run at program start, against the map simulator.
dvz_add_test(resume_run_test GUI LABEL simulator SOURCES gui/ResumeRunTest.cpp ${DVZ_MAPSIM_SUPPORT}
    ${DVZ_CORE_FIXTURE})
add_dependencies(resume_run_test mapsim)

# The program in Chinese: Qt's translations, the browser's language, the clear question, the
# export's save dialog and the site tab's own page.
dvz_add_test(ui_language_test GUI LABEL browser SOURCES gui/UiLanguageTest.cpp ${DVZ_CORE_FIXTURE})

# The window as one machine of a shared collection, against a PostgreSQL server of its own.
dvz_add_test(gui_shared_test GUI LABEL simulator WHOLE SOURCES gui/SharedWindowTest.cpp
    support/PgTestServer.cpp support/PgTestServer.h support/PgServerEnvironment.h
    ${DVZ_MAPSIM_SUPPORT})
add_dependencies(gui_shared_test mapsim)
