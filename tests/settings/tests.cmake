dvz_add_test(settings_core_test SOURCES
    settings/AppSettingsTest.cpp
    settings/CityAreaResourceTest.cpp
    settings/CityTreeTest.cpp
    settings/DivisionListTest.cpp
    settings/SettingsCaptionsTest.cpp)
dvz_add_test(settings_gui_test GUI SOURCES
    settings/SelectCityTest.cpp
    settings/SettingsDialogTest.cpp)
