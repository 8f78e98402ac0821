set(DVZ_EXPORT_SUPPORT export/ExportTestSupport.cpp export/ExportTestSupport.h
    export/ArchivedRecords.cpp export/ArchivedRecords.h export/HookedRecordSource.h)
dvz_add_test(export_writers_test
    SOURCES export/CsvWriterTest.cpp export/VCardWriterTest.cpp export/MobileTxtWriterTest.cpp
            export/ExcelWriterTest.cpp export/ExportJobTest.cpp export/RowsPerFileTest.cpp
            export/UnwritableCharactersTest.cpp export/ExportInterruptionTest.cpp
            export/ArchiveRecordSourceTest.cpp
            ${DVZ_EXPORT_SUPPORT} ${DVZ_SMALL_DISK})
