list(APPEND DVZ_CORE_SOURCES
    src/common/EditionCaptions.cpp
    src/common/EditionCaptions.h
    src/common/FileHelpers.cpp
    src/common/FileHelpers.h
    src/common/JsonText.cpp
    src/common/JsonText.h
    src/common/Platform.cpp
    src/common/Platform.h
    src/common/ProductInfo.cpp
    src/common/ProductInfo.h
    src/common/TextHelpers.cpp
    src/common/TextHelpers.h
    src/common/TextSplit.cpp
    src/common/TextSplit.h
)
