dvz_add_test(store_test SOURCES store/JobQueueDbTest.cpp store/RecordArchiveTest.cpp
    store/ArchiveWriterTest.cpp)
