list(APPEND DVZ_CORE_SOURCES
    src/export/ExportRecord.h
    src/export/ExportError.h
    src/export/ExportSlice.h
    src/export/ExportOptions.cpp src/export/ExportOptions.h
    src/export/RowsPerFile.cpp src/export/RowsPerFile.h
    src/export/ExportColumns.cpp src/export/ExportColumns.h
    src/export/ExportOutput.cpp src/export/ExportOutput.h
    src/export/CsvWriter.cpp src/export/CsvWriter.h
    src/export/VCardWriter.cpp src/export/VCardWriter.h
    src/export/MobileTxtWriter.cpp src/export/MobileTxtWriter.h
    src/export/ExcelWriter.cpp src/export/ExcelWriter.h
    src/export/ExportFileNames.cpp src/export/ExportFileNames.h
    src/export/ExportJob.cpp src/export/ExportJob.h)
list(APPEND DVZ_GUI_SOURCES
    src/export/exportUnit.cpp src/export/exportUnit.h)
