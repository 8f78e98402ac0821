list(APPEND DVZ_CORE_SOURCES
    src/shell/JobQueueBuilder.cpp src/shell/JobQueueBuilder.h
    src/shell/MainCore.cpp src/shell/MainCore.h
    src/shell/MainFormState.h
    src/shell/RunControl.cpp src/shell/RunControl.h
)
list(APPEND DVZ_CORE_SOURCES src/shell/StartUp.cpp src/shell/StartUp.h)
list(APPEND DVZ_GUI_SOURCES
    src/shell/InfoTabs.cpp src/shell/InfoTabs.h
    src/shell/Unit2.cpp src/shell/Unit2.h
)
list(APPEND DVZ_GUI_SOURCES src/shell/ProgramStart.cpp src/shell/ProgramStart.h)
list(APPEND DVZ_GUI_SOURCES src/shell/OffscreenBrowserView.cpp src/shell/OffscreenBrowserView.h)
