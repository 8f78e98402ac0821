dvz_add_test(store_dblite_test SOURCES store/DBliteTest.cpp)
