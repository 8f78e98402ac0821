find_package(Threads REQUIRED)
# Debian ships cpp-httplib as a compiled library beside its header.
pkg_check_modules(NET_TEST_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)

dvz_add_test(net_helpers_test SOURCES
    net/ServiceHostsTest.cpp
    net/UrlEncodingTest.cpp)

dvz_add_test(net_http_test SOURCES net/HttpTextFetchTest.cpp
    LIBS PkgConfig::NET_TEST_HTTPLIB Threads::Threads)
