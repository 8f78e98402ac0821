dvz_add_test(records_test SOURCES records/PhoneSplitTest.cpp records/RecordGridModelTest.cpp
    records/DuplicateIndexTest.cpp records/GeoConversionTest.cpp records/RecordBytesTest.cpp)
