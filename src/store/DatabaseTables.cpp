/*
 * Opens one connection to the given file. It creates the record table with its create_time index
 * and the keywordMeta table, each only when that table is not found.
 */
#include "store/DatabaseTables.h"

#include "store/SqliteConnection.h"

namespace {

const QString kRecordTable = QStringLiteral("ditudata");
const QString kQueueTable = QStringLiteral("keywordMeta");

const QString kCreateRecordTable =
    QStringLiteral("CREATE TABLE ditudata ([id] INTEGER PRIMARY KEY AUTOINCREMENT , create_time "
                   "VARCHAR (20),") +
    QStringLiteral("[title] VARCHAR (100),[mobile] VARCHAR (60),[phone] VARCHAR (60),[qq] VARCHAR "
                   "(60),[address] VARCHAR (100),") +
    QStringLiteral("[url] VARCHAR (60),[city] VARCHAR (60),[keyword] VARCHAR (60),[datasource] "
                   "VARCHAR (20),[x] VARCHAR (20),[y] VARCHAR (20));");
const QString kCreateRecordIndex =
    QStringLiteral("CREATE INDEX ditudataIdx1 ON [ditudata]([create_time]);");
const QString kCreateQueueTable =
    QStringLiteral("CREATE TABLE keywordMeta ([id] INTEGER PRIMARY KEY AUTOINCREMENT,[ditu_type] "
                   "INTEGER (3),[keyword] VARCHAR (60),[status] INTEGER (3),[type] INTEGER (3)") +
    QStringLiteral(");");

} // namespace

void DatabaseTables::create(const QString& databasePath) {
    SqliteConnection db(databasePath);
    // The index is made only together with a record table created here. A record table that
    // already exists is left as it is, with or without the index.
    if (!db.tableExists(kRecordTable)) {
        db.exec(kCreateRecordTable);
        db.exec(kCreateRecordIndex);
    }
    if (!db.tableExists(kQueueTable))
        db.exec(kCreateQueueTable);
}
