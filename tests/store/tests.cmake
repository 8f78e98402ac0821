dvz_add_test(store_test SOURCES store/RunStoreTest.cpp store/RecordArchiveTest.cpp
    store/RunWriterTest.cpp)
