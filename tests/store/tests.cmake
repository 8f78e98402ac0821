dvz_add_test(store_test SOURCES store/RunStoreTest.cpp store/RecordArchiveTest.cpp
    store/RunWriterTest.cpp store/SharedRecordKeyTest.cpp)
# One PostgreSQL server for every case of the program, so it runs as one ctest test.
dvz_add_test(store_shared_test SOURCES store/SharedCollectionTest.cpp support/PgTestServer.cpp
    support/PgTestServer.h support/PgServerEnvironment.h WHOLE)
