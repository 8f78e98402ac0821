list(APPEND DVZ_CORE_SOURCES
    src/core/CollectorCore.cpp
    src/core/CollectorCore.h
    src/core/ControlPanelState.h
    src/core/JobQueueBuilder.cpp
    src/core/JobQueueBuilder.h
    src/core/RecordIntake.cpp
    src/core/RecordIntake.h
    src/core/RequestFailureTally.cpp
    src/core/RequestFailureTally.h
    src/core/RunController.cpp
    src/core/RunController.h
    src/core/RunInputs.h
    src/core/RunProgress.cpp
    src/core/RunProgress.h
    src/core/StartupChecks.cpp
    src/core/StartupChecks.h
)
