dvz_add_test(common_helpers_test SOURCES
    common/TextHelpersTest.cpp
    common/FileHelpersTest.cpp
    common/ProductInfoTest.cpp
    common/TextSplitTest.cpp
    common/EditionCaptionsTest.cpp
    common/PlatformTest.cpp)
