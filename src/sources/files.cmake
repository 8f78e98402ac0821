list(APPEND DVZ_CORE_SOURCES
    src/sources/AmapPage.cpp src/sources/AmapPage.h
    src/sources/BrowserSlot.h
    src/sources/DriverContract.cpp src/sources/DriverContract.h
    src/sources/FetchWorkers.cpp src/sources/FetchWorkers.h
    src/sources/GaodeScripts.cpp src/sources/GaodeScripts.h
    src/sources/RunState.h
    src/sources/SourceDrivers.cpp src/sources/SourceDrivers.h
    src/sources/SourceTable.cpp src/sources/SourceTable.h
    src/sources/dituTengxunAPI.cpp src/sources/dituTengxunAPI.h
    src/sources/dituGaode.cpp src/sources/dituGaode.h
    src/sources/dituTian.cpp src/sources/dituTian.h
    src/sources/dituTuba.cpp src/sources/dituTuba.h
)
