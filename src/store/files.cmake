list(APPEND DVZ_CORE_SOURCES
    src/store/DBlite.cpp src/store/DBlite.h
    src/store/DbError.h
    src/store/SqliteConnection.cpp src/store/SqliteConnection.h
    src/store/SqliteStatement.cpp src/store/SqliteStatement.h
    src/store/SqliteTransaction.cpp src/store/SqliteTransaction.h
)
