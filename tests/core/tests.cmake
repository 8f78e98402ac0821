dvz_add_test(core_test SOURCES
    core/RunControllerTest.cpp
    core/RecordIntakeTest.cpp
    ${DVZ_CORE_FIXTURE})
