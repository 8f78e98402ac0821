list(APPEND DVZ_CORE_SOURCES
    src/net/HttpClient.cpp
    src/net/HttpClient.h
    src/net/HttpTextFetch.cpp
    src/net/HttpTextFetch.h
    src/net/NetworkErrorText.cpp
    src/net/NetworkErrorText.h
    src/net/ServiceHosts.cpp
    src/net/ServiceHosts.h
    src/net/UrlEncoding.cpp
    src/net/UrlEncoding.h
)
