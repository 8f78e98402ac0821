list(APPEND DVZ_GUI_SOURCES
    src/gui/CityPickerDialog.cpp
    src/gui/CityPickerDialog.h
    src/gui/ExportDialog.cpp
    src/gui/ExportDialog.h
    src/gui/InfoTabs.cpp
    src/gui/InfoTabs.h
    src/gui/MainWindow.cpp
    src/gui/MainWindow.h
    src/gui/SettingsDialog.cpp
    src/gui/SettingsDialog.h
    src/gui/UpdaterWindow.cpp
    src/gui/UpdaterWindow.h
    src/gui/widgets/CheckClickTreeWidget.cpp
    src/gui/widgets/CheckClickTreeWidget.h
    src/gui/widgets/LinkLabel.cpp
    src/gui/widgets/LinkLabel.h
)
