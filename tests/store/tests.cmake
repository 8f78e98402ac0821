dvz_add_test(store_dblite_test SOURCES store/DBliteTest.cpp)
dvz_add_test(store_intake_test SOURCES store/IntakeTextSplitTest.cpp store/IntakePhoneSplitTest.cpp store/IntakeTest.cpp store/RecordTableTest.cpp store/ArchiveTest.cpp)
