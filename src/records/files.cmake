list(APPEND DVZ_CORE_SOURCES
    src/records/CollectedRecord.h
    src/records/DuplicateIndex.cpp
    src/records/DuplicateIndex.h
    src/records/FingerprintSet.cpp
    src/records/FingerprintSet.h
    src/records/GeoConversion.cpp
    src/records/GeoConversion.h
    src/records/GridRow.h
    src/records/PhoneSplit.cpp
    src/records/PhoneSplit.h
    src/records/RecordBytes.cpp
    src/records/RecordBytes.h
    src/records/RecordGridModel.cpp
    src/records/RecordGridModel.h
    src/records/WellFormedUtf8.cpp
    src/records/WellFormedUtf8.h
)
