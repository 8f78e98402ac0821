list(APPEND DVZ_CORE_SOURCES
    src/store/ArchiveReader.cpp
    src/store/ArchiveReader.h
    src/store/DbError.h
    src/store/FirstSeenTexts.cpp
    src/store/FirstSeenTexts.h
    src/store/JobQueueDb.cpp
    src/store/JobQueueDb.h
    src/store/RecordArchive.cpp
    src/store/RecordArchive.h
    src/store/SqliteConnection.cpp
    src/store/SqliteConnection.h
    src/store/SqliteStatement.cpp
    src/store/SqliteStatement.h
    src/store/SqliteTransaction.cpp
    src/store/SqliteTransaction.h
)
