# Loopback servers of the update tests: a scripted HTTP server and Debian's pyftpdlib.
set(DVZ_UPDATE_SERVER update/ScriptedHttpServer.cpp update/ScriptedHttpServer.h)

set(DVZ_UPDATE_FILES update/UpdateTestFiles.cpp update/UpdateTestFiles.h)

dvz_add_test(update_decisions_test SOURCES update/UpdateDecisionsTest.cpp ${DVZ_UPDATE_FILES})

dvz_add_test(update_run_test SOURCES
    update/UpdateRunTest.cpp update/RecordingUpdateUi.h update/FtpTestServer.cpp
    update/FtpTestServer.h ${DVZ_UPDATE_SERVER} ${DVZ_UPDATE_FILES}
    LIBS PkgConfig::NET_TEST_HTTPLIB Threads::Threads)

dvz_add_test(update_platform_test SOURCES update/PlatformPiecesTest.cpp ${DVZ_UPDATE_FILES})

# The start-up check differs by edition: built once as this build's edition and once as the
# other one (its own copy of the product information, compiled for that edition).
dvz_add_test(update_check_test SOURCES update/UpdateCheckTest.cpp ${DVZ_UPDATE_SERVER}
    ${DVZ_UPDATE_FILES})
target_compile_definitions(update_check_test PRIVATE DVZ_EXPECTED_EDITION="${DOZEVEVAZA_EDITION}")
if(DOZEVEVAZA_EDITION STREQUAL "mirevo")
    set(DVZ_OTHER_EDITION "tavelle")
else()
    set(DVZ_OTHER_EDITION "mirevo")
endif()
dvz_add_test(update_check_other_edition_test SOURCES update/UpdateCheckTest.cpp
    ${CMAKE_SOURCE_DIR}/src/common/ProductInfo.cpp ${DVZ_UPDATE_SERVER} ${DVZ_UPDATE_FILES})
target_compile_definitions(update_check_other_edition_test PRIVATE
    DVZ_EDITION_ID="${DVZ_OTHER_EDITION}" DVZ_EXPECTED_EDITION="${DVZ_OTHER_EDITION}")

dvz_add_test(updater_window_test GUI SOURCES update/UpdaterWindowTest.cpp ${DVZ_UPDATE_SERVER})

dvz_add_test(update_commands_test LABEL process SOURCES update/UpdateCommandsTest.cpp
    ${DVZ_UPDATE_SERVER} update/FtpTestServer.cpp update/FtpTestServer.h ${DVZ_UPDATE_FILES})
add_dependencies(update_commands_test dozevevaza-cli)
