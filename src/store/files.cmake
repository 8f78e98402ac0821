list(APPEND DVZ_CORE_SOURCES
    src/store/DBlite.cpp src/store/DBlite.h
    src/store/DbError.h
    src/store/SqliteConnection.cpp src/store/SqliteConnection.h
    src/store/SqliteStatement.cpp src/store/SqliteStatement.h
    src/store/SqliteTransaction.cpp src/store/SqliteTransaction.h
)

# Record intake, the record grid and its archive in ditudata.
list(APPEND DVZ_CORE_SOURCES
    src/common/TextSplit.cpp src/common/TextSplit.h
    src/store/GridRow.h
    src/store/PhoneSplit.cpp src/store/PhoneSplit.h
    src/store/RecordIntake.cpp src/store/RecordIntake.h
    src/store/RecordArchive.cpp src/store/RecordArchive.h
    src/store/RecordTable.cpp src/store/RecordTable.h
    src/store/RecordTableIndex.cpp src/store/RecordTableIndex.h
)
