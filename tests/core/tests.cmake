dvz_add_test(core_test SOURCES
    core/RunControllerTest.cpp
    core/RecordIntakeTest.cpp
    core/StorageFailureTest.cpp
    core/KeptRecordsDedupTest.cpp
    core/MapPointFeedTest.cpp
    ${DVZ_CORE_FIXTURE} ${DVZ_SMALL_DISK})
