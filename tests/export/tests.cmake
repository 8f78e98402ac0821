dvz_add_test(export_writers_test
    SOURCES export/CsvWriterTest.cpp export/VCardWriterTest.cpp export/MobileTxtWriterTest.cpp
            export/ExcelWriterTest.cpp export/ExportJobTest.cpp export/RowsPerFileTest.cpp
            export/ExportTestSupport.cpp)
dvz_add_test(export_dialog_test GUI
    SOURCES export/ExportDialogTest.cpp export/ExportTestSupport.cpp)
