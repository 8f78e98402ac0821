dvz_add_test(settings_core_test SOURCES
    settings/AppSettingsTest.cpp
    settings/CityAreaResourceTest.cpp
    settings/CityTreeTest.cpp
    settings/DivisionBoundsTest.cpp
    settings/DivisionListTest.cpp
    settings/PickedCityMatchTest.cpp
    settings/SettingsCaptionsTest.cpp)
