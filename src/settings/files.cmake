list(APPEND DVZ_CORE_SOURCES
    src/settings/AppSettings.cpp
    src/settings/AppSettings.h
    src/settings/CityTree.cpp
    src/settings/CityTree.h
    src/settings/DivisionBounds.cpp
    src/settings/DivisionBounds.h
    src/settings/DivisionList.cpp
    src/settings/DivisionList.h
    src/settings/PickedCityMatch.cpp
    src/settings/PickedCityMatch.h
    src/settings/SettingsCaptions.cpp
    src/settings/SettingsCaptions.h
)
