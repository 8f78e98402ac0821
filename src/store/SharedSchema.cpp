#include "store/SharedSchema.h"

#include "store/PgConnection.h"
#include "store/PgTransaction.h"
#include "store/SharedStoreError.h"

#include <string>
#include <vector>

namespace {

// Any fixed number: the lock that lets one connection at a time change the schema.
constexpr const char* kSchemaLock = "SELECT pg_advisory_xact_lock(720262601)";

// Step n brings the tables from version n to n + 1, one statement at a time.
const std::vector<std::vector<const char*>> kSteps = {{
    // The run request (one per collection), its jobs and the kept records. A record's whole
    // key is unique, so the rule holds across every machine of the collection; its phone keys
    // are looked up under locks by the phone rule.
    "CREATE TABLE dvz_plan (id integer PRIMARY KEY CHECK (id = 1), request jsonb NOT NULL, "
    "  created timestamptz NOT NULL DEFAULT now())",
    "CREATE TABLE dvz_job (id bigserial PRIMARY KEY, number integer NOT NULL UNIQUE, "
    "  city text NOT NULL, district text NOT NULL, keyword text NOT NULL, "
    "  area_west double precision, area_south double precision, area_east double precision, "
    "  area_north double precision, depth integer NOT NULL DEFAULT 0, "
    "  state text NOT NULL DEFAULT 'waiting' "
    "    CHECK (state IN ('waiting', 'taken', 'done', 'aside')), "
    "  owner text, lease_until timestamptz, attempts integer NOT NULL DEFAULT 0, "
    "  last_error text)",
    "CREATE INDEX dvz_job_state ON dvz_job (state, id)",
    "CREATE TABLE dvz_record (id bigserial PRIMARY KEY, dedup_key bytea NOT NULL UNIQUE, "
    "  mobile_key bytea, landline_key bytea, pair_key bytea, "
    "  job_id bigint REFERENCES dvz_job (id), worker text NOT NULL, "
    "  kept timestamptz NOT NULL DEFAULT now(), title text NOT NULL, mobile text NOT NULL, "
    "  phone text NOT NULL, address text NOT NULL, city text NOT NULL, keyword text NOT NULL, "
    "  source text NOT NULL, x text NOT NULL, y text NOT NULL, url text NOT NULL)",
    "CREATE INDEX dvz_record_mobile ON dvz_record (mobile_key)",
    "CREATE INDEX dvz_record_landline ON dvz_record (landline_key)",
    "CREATE INDEX dvz_record_pair ON dvz_record (pair_key)",
    "CREATE TABLE dvz_worker (name text PRIMARY KEY, last_seen timestamptz NOT NULL)",
}};

} // namespace

void SharedSchema::ensure(PgConnection& connection) {
    if (kSteps.size() != std::size_t(kVersion))
        throw SharedStoreError(SharedStoreError::Kind::Other, "程序的数据库升级步骤不全");
    PgTransaction transaction(connection);
    connection.exec(kSchemaLock);
    connection.exec("CREATE TABLE IF NOT EXISTS dvz_schema (version integer NOT NULL)");
    PgResult stored = connection.exec("SELECT max(version) FROM dvz_schema");
    const int version = stored.isNull(0, 0) ? 0 : int(stored.integer(0, 0));
    if (version > kVersion)
        throw SharedStoreError(SharedStoreError::Kind::Conflict,
                               "共享采集的数据库由更新版本的程序建立（版本 " +
                                   std::to_string(version) + "），请先升级本程序");
    for (int step = version; step < kVersion; ++step) {
        for (const char* statement : kSteps[std::size_t(step)])
            connection.exec(statement);
    }
    if (version < kVersion) {
        connection.exec("DELETE FROM dvz_schema");
        connection.exec("INSERT INTO dvz_schema (version) VALUES ($1::integer)",
                        {QByteArray::number(kVersion)});
    }
    transaction.commit();
}
