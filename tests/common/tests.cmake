dvz_add_test(common_helpers_test SOURCES
    common/TextHelpersTest.cpp
    common/FileHelpersTest.cpp
    common/ProductInfoTest.cpp
    common/TextSplitTest.cpp
    common/EditionCaptionsTest.cpp
    common/PlatformTest.cpp
    common/InstalledProgramTest.cpp)
# The edition test compares with the edition the build was configured with, not a fixed one.
target_compile_definitions(common_helpers_test PRIVATE
    DVZ_CONFIGURED_EDITION="${DOZEVEVAZA_EDITION}")
