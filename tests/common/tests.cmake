find_package(Threads REQUIRED)
# Debian ships cpp-httplib as a compiled library beside its header.
pkg_check_modules(COMMON_TEST_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)

dvz_add_test(common_helpers_test SOURCES
    common/MyFunctionTest.cpp
    common/PlatformTest.cpp
    common/ServiceHostsTest.cpp
    common/UrlEncodingTest.cpp)

dvz_add_test(common_http_test SOURCES common/HttpGetTextTest.cpp
    LIBS PkgConfig::COMMON_TEST_HTTPLIB Threads::Threads)
