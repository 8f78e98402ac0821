/*
 * Keeps a collection shared by several machines in PostgreSQL. It uses one plan row holding the
 * run's request as jsonb, jobs that move between waiting, taken, done and aside, a worker table of
 * last-seen times, and records deduplicated by key. A worker leases a job with take, extends the
 * lease with renew, stores pages with keepPage, then calls finish, release or fail. Each of these
 * job changes requires owner and state 'taken', so a worker whose lease was reclaimed gets false.
 * The remaining methods read counts, set-aside jobs and records in id pages.
 */
#include "store/SharedCollection.h"

#include "store/PgTransaction.h"
#include "store/SharedRecordKey.h"
#include "store/SharedSchema.h"
#include "store/SharedStoreError.h"

#include "records/DuplicateIndex.h"

#include <QJsonArray>
#include <QtEndian>
#include <QJsonDocument>
#include <QJsonObject>

#include <optional>
#include <set>

namespace {

// A value that is not an array is written as an object; JSON lists and objects reach the server as
// compact text that queries cast to json or jsonb.
QByteArray jsonText(const QJsonValue& value) {
    return value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                           : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
}

// Three decimals, e.g. 90 becomes "90.000", which the queries cast to double precision.
QByteArray seconds(double value) { return QByteArray::number(value, 'f', 3); }

// plan compares this object with the stored one, so its fields are the ones that make two plans
// the same.
QJsonObject requestJson(const StoredRun& run) {
    return QJsonObject{{QStringLiteral("source"), run.sourceNumber},
                       {QStringLiteral("cityMemo"), run.cityMemo},
                       {QStringLiteral("keywordMemo"), run.keywordMemo},
                       {QStringLiteral("excludeTitle"), run.excludeTitle},
                       {QStringLiteral("excludeAddress"), run.excludeAddress},
                       {QStringLiteral("dropLandlines"), run.dropLandlines},
                       {QStringLiteral("dropWithoutContact"), run.dropWithoutContact},
                       {QStringLiteral("countyLevel"), run.countyLevel},
                       {QStringLiteral("dedupMode"), run.dedupMode},
                       {QStringLiteral("splitAreas"), run.splitAreas},
                       {QStringLiteral("cities"), QJsonArray::fromStringList(run.cities)},
                       {QStringLiteral("keywords"), QJsonArray::fromStringList(run.keywords)}};
}

QStringList stringList(const QJsonValue& value) {
    QStringList list;
    for (const QJsonValue& entry : value.toArray())
        list.append(entry.toString());
    return list;
}

// A key missing from the stored JSON reads as 0, an empty string, false or an empty list.
StoredRun requestFromJson(const QJsonObject& object) {
    StoredRun run;
    run.sourceNumber = object.value(QStringLiteral("source")).toInt();
    run.cityMemo = object.value(QStringLiteral("cityMemo")).toString();
    run.keywordMemo = object.value(QStringLiteral("keywordMemo")).toString();
    run.excludeTitle = object.value(QStringLiteral("excludeTitle")).toString();
    run.excludeAddress = object.value(QStringLiteral("excludeAddress")).toString();
    run.dropLandlines = object.value(QStringLiteral("dropLandlines")).toBool();
    run.dropWithoutContact = object.value(QStringLiteral("dropWithoutContact")).toBool();
    run.countyLevel = object.value(QStringLiteral("countyLevel")).toBool();
    run.dedupMode = object.value(QStringLiteral("dedupMode")).toInt();
    run.splitAreas = object.value(QStringLiteral("splitAreas")).toBool();
    run.cities = stringList(object.value(QStringLiteral("cities")));
    run.keywords = stringList(object.value(QStringLiteral("keywords")));
    return run;
}

QJsonArray jobsJson(const QList<Job>& jobs) {
    QJsonArray array;
    for (const Job& job : jobs) {
        QJsonObject row{{QStringLiteral("number"), job.number},
                        {QStringLiteral("city"), job.city},
                        {QStringLiteral("district"), job.district},
                        {QStringLiteral("keyword"), job.keyword},
                        {QStringLiteral("depth"), job.depth}};
        // Without an area the four keys are left out; json_to_recordset then yields nulls, which
        // takenJob reads back as no area.
        if (job.area) {
            row.insert(QStringLiteral("west"), job.area->west);
            row.insert(QStringLiteral("south"), job.area->south);
            row.insert(QStringLiteral("east"), job.area->east);
            row.insert(QStringLiteral("north"), job.area->north);
        }
        array.append(row);
    }
    return array;
}

// The job columns every query that hands out jobs returns, in this order.
#define DVZ_JOB_COLUMNS                                                                    \
    "id, number, city, district, keyword, area_west, area_south, area_east, area_north, "   \
    "depth, attempts"

// The column numbers follow DVZ_JOB_COLUMNS; only area_west is tested for null before all four
// area columns are read.
SharedCollection::TakenJob takenJob(const PgResult& result, int row) {
    SharedCollection::TakenJob taken;
    taken.id = result.integer(row, 0);
    Job& job = taken.job;
    job.number = int(result.integer(row, 1));
    job.city = result.text(row, 2);
    job.district = result.text(row, 3);
    job.keyword = result.text(row, 4);
    if (!result.isNull(row, 5))
        job.area = SearchArea{result.real(row, 5), result.real(row, 6), result.real(row, 7),
                              result.real(row, 8)};
    job.depth = int(result.integer(row, 9));
    taken.attempts = int(result.integer(row, 10));
    return taken;
}

} // namespace

SharedCollection::SharedCollection(const QString& address) : m_connection(address) {
    // The schema is ensured before any other method can run on the connection.
    SharedSchema::ensure(m_connection);
}

int SharedCollection::plan(const StoredRun& request, const QList<Job>& jobs) {
    const QByteArray requestText = jsonText(requestJson(request));
    PgTransaction transaction(m_connection);
    // The first plan stored wins: a later insert leaves the existing request in place and is only
    // compared with it below.
    m_connection.exec("INSERT INTO dvz_plan (id, request) VALUES (1, $1::jsonb) "
                      "ON CONFLICT (id) DO NOTHING",
                      {requestText});
    // jsonb equality ignores key order and spacing; PostgreSQL writes a true boolean as "t", so
    // any other answer means the plans differ.
    PgResult same = m_connection.exec("SELECT request = $1::jsonb FROM dvz_plan WHERE id = 1",
                                      {requestText});
    if (same.text(0, 0) != u"t")
        throw SharedStoreError(SharedStoreError::Kind::Conflict,
                               "这个共享采集已经有另一个采集计划（来源、城市、关键词或过滤条件不同），"
                               "没有加入新的任务");
    // Jobs whose number is already stored are skipped. For example, handing 10 jobs of which 4 are
    // present inserts and returns 6, and repeating the call returns 0.
    PgResult added = m_connection.exec(
        "INSERT INTO dvz_job (number, city, district, keyword, area_west, area_south, "
        "  area_east, area_north, depth) "
        "SELECT number, city, district, keyword, west, south, east, north, depth "
        "FROM json_to_recordset($1::json) AS j(number integer, city text, district text, "
        "  keyword text, west double precision, south double precision, "
        "  east double precision, north double precision, depth integer) "
        "ORDER BY number ON CONFLICT (number) DO NOTHING",
        {jsonText(jobsJson(jobs))});
    transaction.commit();
    return int(added.affected());
}

std::optional<StoredRun> SharedCollection::request() {
    // No row means no plan has been stored yet.
    PgResult result = m_connection.exec("SELECT request::text FROM dvz_plan WHERE id = 1");
    if (result.rows() == 0)
        return std::nullopt;
    return requestFromJson(QJsonDocument::fromJson(result.text(0, 0).toUtf8()).object());
}

// Before taking a job, expired leases are reclaimed and count as an attempt; a job reaching
// kAttemptsBeforeSetAside attempts goes to 'aside' rather than back to 'waiting'.
std::optional<SharedCollection::TakenJob> SharedCollection::take(const QString& worker,
                                                                 double leaseSeconds) {
    // A lease that ran out counts as a failed attempt: a job that kills its workers every time
    // must not go round for ever.
    m_connection.exec(
        "UPDATE dvz_job SET attempts = attempts + 1, owner = NULL, lease_until = NULL, "
        "  state = CASE WHEN attempts + 1 >= $1::integer THEN 'aside' ELSE 'waiting' END, "
        "  last_error = '租约过期（采集机器中断或断网）' "
        "WHERE state = 'taken' AND lease_until < clock_timestamp()",
        {QByteArray::number(kAttemptsBeforeSetAside)});
    // The worker's last_seen is refreshed; SKIP LOCKED lets two workers taking at once get
    // different jobs, lowest id first, and clock_timestamp measures the lease from the moment of
    // taking.
    PgResult result = m_connection.exec(
        "WITH seen AS (INSERT INTO dvz_worker (name, last_seen) VALUES ($1, now()) "
        "    ON CONFLICT (name) DO UPDATE SET last_seen = excluded.last_seen), "
        "  next AS (SELECT id AS next_id FROM dvz_job WHERE state = 'waiting' ORDER BY id LIMIT 1 "
        "    FOR UPDATE SKIP LOCKED) "
        "UPDATE dvz_job AS j SET state = 'taken', owner = $1, "
        "  lease_until = clock_timestamp() + $2::double precision * interval '1 second' "
        "FROM next WHERE j.id = next.next_id RETURNING " DVZ_JOB_COLUMNS,
        {worker.toUtf8(), seconds(leaseSeconds)});
    // Also none while jobs are still taken by others but none is waiting.
    if (result.rows() == 0)
        return std::nullopt;
    return takenJob(result, 0);
}

bool SharedCollection::renew(qint64 jobId, const QString& worker, double leaseSeconds) {
    PgResult result = m_connection.exec(
        "WITH seen AS (INSERT INTO dvz_worker (name, last_seen) VALUES ($2, now()) "
        "    ON CONFLICT (name) DO UPDATE SET last_seen = excluded.last_seen) "
        "UPDATE dvz_job SET lease_until = clock_timestamp() + $3::double precision * "
        "  interval '1 second' WHERE id = $1::bigint AND owner = $2 AND state = 'taken'",
        {QByteArray::number(jobId), worker.toUtf8(), seconds(leaseSeconds)});
    // False when the lease had already been reclaimed or the job belongs to another worker.
    return result.affected() == 1;
}

bool SharedCollection::finish(qint64 jobId, const QString& worker) {
    // Clears the lease but keeps owner, recording who finished the job.
    PgResult result = m_connection.exec(
        "UPDATE dvz_job SET state = 'done', lease_until = NULL "
        "WHERE id = $1::bigint AND owner = $2 AND state = 'taken'",
        {QByteArray::number(jobId), worker.toUtf8()});
    return result.affected() == 1;
}

bool SharedCollection::release(qint64 jobId, const QString& worker) {
    // Hands the job back without counting an attempt.
    PgResult result = m_connection.exec(
        "UPDATE dvz_job SET state = 'waiting', owner = NULL, lease_until = NULL "
        "WHERE id = $1::bigint AND owner = $2 AND state = 'taken'",
        {QByteArray::number(jobId), worker.toUtf8()});
    return result.affected() == 1;
}

bool SharedCollection::fail(qint64 jobId, const QString& worker, const QString& reason) {
    // Returns true only when this failure set the job aside; false both when it went back to
    // waiting and when this worker no longer held it.
    PgResult result = m_connection.exec(
        "UPDATE dvz_job SET attempts = attempts + 1, owner = NULL, lease_until = NULL, "
        "  state = CASE WHEN attempts + 1 >= $3::integer THEN 'aside' ELSE 'waiting' END, "
        "  last_error = $4 "
        "WHERE id = $1::bigint AND owner = $2 AND state = 'taken' RETURNING state",
        {QByteArray::number(jobId), worker.toUtf8(), QByteArray::number(kAttemptsBeforeSetAside),
         reason.toUtf8()});
    return result.rows() == 1 && result.text(0, 0) == u"aside";
}

QList<CollectedRecord> SharedCollection::keepPage(qint64 jobId, const QString& worker,
                                                  const QList<CollectedRecord>& records,
                                                  bool phoneRule) {
    // An empty page does not touch the server.
    if (records.isEmpty())
        return {};
    // Within the page the rule decides in order, as a run does: a record that matches an
    // earlier one of the same page is dropped here, since the server compares each record only
    // with those kept before the page.
    DuplicateIndex pageIndex;
    QJsonArray rows;
    std::set<qint64> lockIds;
    // An empty key is sent as JSON null, so the query's CASE treats it as absent and falls through
    // to the next phone key.
    const auto hexOrNull = [](const QByteArray& key) {
        return key.isEmpty() ? QJsonValue() : QJsonValue(QString::fromLatin1(key.toHex()));
    };
    // i is the record's place in records, skipped ones included, so the server's answer maps
    // straight back to this list.
    for (int i = 0; i < records.size(); ++i) {
        const CollectedRecord& r = records[i];
        const DuplicateIndex::Keys inPage =
            DuplicateIndex::keysOf(r.title, r.address, r.mobile, r.phone);
        if (pageIndex.hasDuplicate(phoneRule, inPage))
            continue;
        pageIndex.add(inPage);
        const SharedRecordKey key = SharedRecordKey::of(r);
        for (const QByteArray* phoneKey : {&key.mobile, &key.landline})
            if (phoneRule && !phoneKey->isEmpty())
                lockIds.insert(qFromBigEndian<qint64>(phoneKey->constData()));
        rows.append(QJsonObject{
            {QStringLiteral("i"), i}, {QStringLiteral("k"), hexOrNull(key.whole)},
            {QStringLiteral("mk"), hexOrNull(key.mobile)},
            {QStringLiteral("lk"), hexOrNull(key.landline)},
            {QStringLiteral("pk"), hexOrNull(key.pair)},
            {QStringLiteral("title"), r.title}, {QStringLiteral("mobile"), r.mobile},
            {QStringLiteral("phone"), r.phone}, {QStringLiteral("address"), r.address},
            {QStringLiteral("city"), r.city}, {QStringLiteral("keyword"), r.keyword},
            {QStringLiteral("source"), r.source}, {QStringLiteral("x"), r.x},
            {QStringLiteral("y"), r.y}, {QStringLiteral("url"), r.url}});
    }
    // The whole record's key is unique in the table, which settles two machines keeping the
    // same record at once. The phone rule looks keys up instead: a machine holds a lock on each
    // phone text of its page until it commits, so another that keeps a record with one of
    // those texts looks after the commit. The locks are taken in one order: no deadlock.
    // Without locks the page is one statement, which is a transaction of its own.
    std::optional<PgTransaction> transaction;
    if (!lockIds.empty()) {
        transaction.emplace(m_connection);
        QJsonArray locks;
        for (const qint64 id : lockIds)
            locks.append(QString::number(id));
        // Transaction-level advisory locks, released by the commit below.
        m_connection.exec("SELECT pg_advisory_xact_lock(l::bigint) "
                          "FROM json_array_elements_text($1::json) AS l",
                          {jsonText(locks)});
    }
    // With the phone rule on, a record is dropped when a stored one shares its most specific phone
    // key: pair first, then landline, then mobile. Every record is also dropped on a clash of its
    // whole key. Only rows actually inserted come back, as their i, through the join on dedup_key.
    PgResult result = m_connection.exec(
        "WITH page AS (SELECT * FROM json_to_recordset($3::json) AS r(i integer, k text, "
        "    mk text, lk text, pk text, title text, mobile text, phone text, address text, "
        "    city text, keyword text, source text, x text, y text, url text)), "
        "  kept AS (INSERT INTO dvz_record (dedup_key, mobile_key, landline_key, pair_key, "
        "    job_id, worker, title, mobile, phone, address, city, keyword, source, x, y, url) "
        "    SELECT decode(k, 'hex'), decode(mk, 'hex'), decode(lk, 'hex'), decode(pk, 'hex'), "
        "      $1::bigint, $2, title, mobile, phone, address, city, keyword, source, x, y, url "
        "    FROM page WHERE NOT ($4::boolean AND CASE "
        "      WHEN pk IS NOT NULL THEN EXISTS (SELECT 1 FROM dvz_record AS d "
        "        WHERE d.pair_key = decode(page.pk, 'hex')) "
        "      WHEN lk IS NOT NULL THEN EXISTS (SELECT 1 FROM dvz_record AS d "
        "        WHERE d.landline_key = decode(page.lk, 'hex')) "
        "      WHEN mk IS NOT NULL THEN EXISTS (SELECT 1 FROM dvz_record AS d "
        "        WHERE d.mobile_key = decode(page.mk, 'hex')) "
        "      ELSE false END) "
        "    ORDER BY i ON CONFLICT (dedup_key) DO NOTHING RETURNING dedup_key) "
        "SELECT page.i FROM page JOIN kept ON decode(page.k, 'hex') = kept.dedup_key "
        "ORDER BY page.i",
        {QByteArray::number(jobId), worker.toUtf8(), jsonText(rows),
         phoneRule ? QByteArray("true") : QByteArray("false")});
    // Commits the page and releases its phone locks.
    if (transaction)
        transaction->commit();
    QList<CollectedRecord> kept;
    kept.reserve(result.rows());
    // Keeps the caller's records in page order for the rows the server inserted.
    for (int row = 0; row < result.rows(); ++row)
        kept.append(records[int(result.integer(row, 0))]);
    return kept;
}

SharedCollection::Figures SharedCollection::figures() {
    // workersSeen counts workers that called take or renew within the last five minutes.
    PgResult result = m_connection.exec(
        "SELECT count(*) FILTER (WHERE state = 'done'), count(*) FILTER (WHERE state = 'taken'), "
        "  count(*) FILTER (WHERE state = 'waiting'), count(*) FILTER (WHERE state = 'aside'), "
        "  (SELECT count(*) FROM dvz_record), "
        "  (SELECT count(*) FROM dvz_worker WHERE last_seen > now() - interval '5 minutes') "
        "FROM dvz_job");
    Figures figures;
    figures.done = result.integer(0, 0);
    figures.inHand = result.integer(0, 1);
    figures.waiting = result.integer(0, 2);
    figures.setAside = result.integer(0, 3);
    figures.records = result.integer(0, 4);
    figures.workersSeen = result.integer(0, 5);
    return figures;
}

QList<SharedCollection::SetAsideJob> SharedCollection::setAsideJobs() {
    // last_error follows the eleven job columns as column 11, with an empty text for none.
    PgResult result = m_connection.exec("SELECT " DVZ_JOB_COLUMNS ", coalesce(last_error, '') "
                                        "FROM dvz_job WHERE state = 'aside' ORDER BY number");
    QList<SetAsideJob> jobs;
    for (int row = 0; row < result.rows(); ++row)
        jobs.append({takenJob(result, row).job, result.text(row, 11)});
    return jobs;
}

SharedCollection::Extent SharedCollection::extent() {
    // lastId is 0 for an empty table.
    PgResult result = m_connection.exec("SELECT count(*), coalesce(max(id), 0) FROM dvz_record");
    return {result.integer(0, 0), result.integer(0, 1)};
}

// Pages by id: returns the id of the last row read, or afterId unchanged when none; rows above
// lastId are never read.
qint64 SharedCollection::readPage(qint64 afterId, qint64 lastId, int pageSize,
                                  QList<CollectedRecord>& page) {
    page.clear();
    PgResult result = m_connection.exec(
        "SELECT id, title, mobile, phone, address, city, keyword, source, x, y, url "
        "FROM dvz_record WHERE id > $1::bigint AND id <= $2::bigint ORDER BY id LIMIT $3::integer",
        {QByteArray::number(afterId), QByteArray::number(lastId), QByteArray::number(pageSize)});
    page.reserve(result.rows());
    for (int row = 0; row < result.rows(); ++row) {
        page.append({result.text(row, 1), result.text(row, 2), result.text(row, 3),
                     result.text(row, 4), result.text(row, 5), result.text(row, 6),
                     result.text(row, 7), result.text(row, 8), result.text(row, 9),
                     result.text(row, 10)});
        afterId = result.integer(row, 0);
    }
    return afterId;
}

QList<CollectedRecord> SharedCollection::records() {
    QList<CollectedRecord> all;
    QList<CollectedRecord> page;
    // Records stored after this point are left out, so the loop ends even while machines keep
    // adding.
    const qint64 lastId = extent().lastId;
    for (qint64 afterId = 0;;) {
        // Pages of 1000 rows; the first empty page ends the read.
        afterId = readPage(afterId, lastId, 1000, page);
        if (page.isEmpty())
            return all;
        all += page;
    }
}
