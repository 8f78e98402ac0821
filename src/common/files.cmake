list(APPEND DVZ_CORE_SOURCES
    src/common/HttpClient.cpp src/common/HttpClient.h
    src/common/MyFunction.cpp src/common/MyFunction.h
    src/common/Platform.cpp src/common/Platform.h
    src/common/ServiceHosts.cpp src/common/ServiceHosts.h
    src/common/UrlEncoding.cpp src/common/UrlEncoding.h
)
list(APPEND DVZ_CORE_SOURCES
    src/common/EditionCaptions.cpp src/common/EditionCaptions.h
    src/common/JsonText.cpp src/common/JsonText.h
)
