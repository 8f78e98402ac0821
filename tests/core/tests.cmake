dvz_add_test(core_test SOURCES
    core/RunControllerTest.cpp
    core/RecordIntakeTest.cpp
    core/StorageFailureTest.cpp
    core/KeptRecordsDedupTest.cpp
    core/MapClusterWorkerTest.cpp
    core/MapArchiveFixture.h
    core/MapPointFeedTest.cpp
    core/MapPointLoaderTest.cpp
    core/MapPointIndexTest.cpp
    ${DVZ_CORE_FIXTURE} ${DVZ_SMALL_DISK})

# Job progress of a whole run against the map simulator.
dvz_add_test(run_progress_test LABEL simulator SOURCES core/RunProgressTest.cpp ${DVZ_MAPSIM_SUPPORT}
    ${DVZ_CORE_FIXTURE})
add_dependencies(run_progress_test mapsim)
