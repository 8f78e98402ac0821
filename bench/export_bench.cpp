// Fills an archive (dwz.db) with N records (default 1,000,000) of realistic Chinese texts and
// phone numbers, then exports them as CSV (one file), xlsx (20,000 per file), vCard (one file) and
// the mobile-number text, printing the time and the peak resident memory of each. Beside them
// run two baselines over the same rows: SQLite straight into libxlsxwriter's constant-memory mode
// (xlsx) and into a plain buffered writer (CSV).
//
// Every measurement runs in a fresh child process (this program again, with --measure), so its
// peak memory is the child's own high-water mark (ru_maxrss from wait4), not the parent's.
#include "export/ArchiveRecordSource.h"
#include "export/ExportJob.h"
#include "store/JobQueueDb.h"
#include "store/SqliteConnection.h"
#include "store/SqliteTransaction.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>

#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace Qt::StringLiterals;

namespace {

constexpr int kRowsPerWorkbook = 20000;
const char* const kSelect = "SELECT id,title,mobile,phone,address,city,keyword,datasource,x,y,url "
                            "FROM ditudata ORDER BY id";

void fillArchive(const QString& databaseFile, qint64 count) {
    static const QString shops[] = {u"老王餐厅"_s,   u"新华书店"_s,   u"家乐福超市"_s,
                                    u"小肥羊火锅"_s, u"同仁堂药店"_s, u"如家快捷酒店"_s};
    static const QString streets[] = {u"中山路"_s, u"人民大道"_s, u"解放北路"_s, u"长安街"_s};
    static const QString cities[] = {u"广州市"_s, u"北京市"_s, u"许昌市"_s, u"上海市"_s};
    static const QString keywords[] = {u"餐饮"_s, u"超市"_s, u"酒店"_s, u"药店"_s};
    JobQueueDb(databaseFile).createTables();
    SqliteConnection db(databaseFile);
    db.exec(u"PRAGMA synchronous = OFF;"_s);
    SqliteStatement insert =
        db.prepare(u"INSERT INTO ditudata(create_time,title,mobile,phone,address,url,city,keyword,"
                   "datasource,x,y) VALUES('2026-12-13',?,?,?,?,?,?,?,?,?,?)"_s);
    constexpr qint64 kPerTransaction = 100000;
    for (qint64 from = 0; from < count; from += kPerTransaction) {
        SqliteTransaction transaction(db);
        for (qint64 i = from; i < std::min(count, from + kPerTransaction); ++i) {
            // Every third record has two mobile numbers, every fifth none; numbers repeat now
            // and then, as branches of one business share them.
            const qint64 mobile = 13800000000LL + (i % 700000) * 7;
            QString mobiles = i % 5 == 0 ? QString() : QString::number(mobile);
            if (i % 3 == 0)
                mobiles += u' ' + QString::number(mobile + 1000000000LL);
            const QString values[] = {
                shops[i % 6] + u'(' + streets[i % 4] + u"店)"_s + QString::number(i),
                mobiles,
                u"020-%1"_s.arg(38800000 + i % 1000000),
                cities[i % 4] + u"天河区"_s + streets[(i / 4) % 4] + QString::number(i % 999) +
                    u"号"_s,
                u"https://example.invalid/poi/B0%1"_s.arg(i, 8, 16, QChar(u'0')),
                cities[i % 4],
                keywords[i % 4],
                u"高德"_s,
                QString::number(113.2 + double(i % 1000) / 10000, 'f', 6),
                QString::number(23.1 + double(i % 777) / 10000, 'f', 6)};
            int parameter = 1;
            for (const QString& value : values)
                insert.bind(parameter++, value);
            insert.step();
            insert.reset();
        }
        transaction.commit();
    }
}

// CSV field with the program's quoting and formula guard, on the raw UTF-8 bytes.
void writeCsvField(std::FILE* out, const char* text) {
    if (!text)
        return;
    if (std::strchr("=+-@\t\r", text[0]) && text[0] != '\0')
        std::fputc('\'', out);
    if (!std::strpbrk(text, ",\"\r\n")) {
        std::fputs(text, out);
        return;
    }
    std::fputc('"', out);
    for (const char* c = text; *c; ++c) {
        if (*c == '"')
            std::fputc('"', out);
        std::fputc(*c, out);
    }
    std::fputc('"', out);
}

const char* columnText(sqlite3_stmt* row, int column) {
    return reinterpret_cast<const char*>(sqlite3_column_text(row, column));
}

void baselineCsv(sqlite3* db, const std::string& folder) {
    std::FILE* out = std::fopen((folder + "/baseline.csv").c_str(), "wb");
    std::fputs("\xEF\xBB\xBF编号,标题名称,手机,座机,地址,城市,关键字,数据源,坐标,来源网址\r\n",
               out);
    sqlite3_stmt* row = nullptr;
    sqlite3_prepare_v2(db, kSelect, -1, &row, nullptr);
    long long number = 0;
    while (sqlite3_step(row) == SQLITE_ROW) {
        std::fprintf(out, "%lld", ++number);
        for (int column = 1; column <= 7; ++column) {
            std::fputc(',', out);
            writeCsvField(out, columnText(row, column));
        }
        std::fprintf(out, ",\"%s,%s\",", columnText(row, 8), columnText(row, 9));
        writeCsvField(out, columnText(row, 10));
        std::fputs("\r\n", out);
    }
    sqlite3_finalize(row);
    std::fclose(out);
}

void baselineXlsx(sqlite3* db, const std::string& folder) {
    sqlite3_stmt* row = nullptr;
    sqlite3_prepare_v2(db, kSelect, -1, &row, nullptr);
    lxw_workbook* workbook = nullptr;
    lxw_worksheet* sheet = nullptr;
    long long number = 0;
    int part = 0;
    std::string tmp = folder;
    while (sqlite3_step(row) == SQLITE_ROW) {
        if (number % kRowsPerWorkbook == 0) {
            if (workbook)
                workbook_close(workbook);
            lxw_workbook_options options{};
            options.constant_memory = LXW_TRUE;
            options.tmpdir = tmp.data();
            const std::string path = folder + "/baseline_" + std::to_string(++part) + ".xlsx";
            workbook = workbook_new_opt(path.c_str(), &options);
            sheet = workbook_add_worksheet(workbook, nullptr);
            const char* titles[] = {"编号", "标题名称", "手机",   "座机", "地址",
                                    "城市", "关键字",   "数据源", "坐标", "来源网址"};
            for (int col = 0; col < 10; ++col)
                worksheet_write_string(sheet, 0, lxw_col_t(col), titles[col], nullptr);
        }
        const lxw_row_t sheetRow = lxw_row_t(number % kRowsPerWorkbook + 1);
        worksheet_write_number(sheet, sheetRow, 0, double(++number), nullptr);
        for (int column = 1; column <= 10; ++column) {
            const char* text = columnText(row, column);
            if (text && *text)
                worksheet_write_string(sheet, sheetRow, lxw_col_t(column), text, nullptr);
        }
    }
    if (workbook)
        workbook_close(workbook);
    sqlite3_finalize(row);
}

void runBaseline(const QString& databaseFile, const std::string& folder, bool xlsx) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(databaseFile).constData(), &db, SQLITE_OPEN_READONLY,
                    nullptr);
    xlsx ? baselineXlsx(db, folder) : baselineCsv(db, folder);
    sqlite3_close(db);
}

struct Measurement {
    const char* name;
    ExportFormat format;
    int rowsPerFile; // 0: everything in one file
    bool baseline;
};

const Measurement kMeasurements[] = {
    {"csv-baseline", ExportFormat::Csv, 0, true},
    {"csv", ExportFormat::Csv, 0, false},
    {"xlsx-baseline", ExportFormat::Excel, kRowsPerWorkbook, true},
    {"xlsx", ExportFormat::Excel, kRowsPerWorkbook, false},
    {"vcard", ExportFormat::VCard, 0, false},
    {"mobile-txt", ExportFormat::MobileTxt, 0, false},
};

// The child: one export, its seconds on stdout.
int measure(const Measurement& m, const QString& databaseFile, const QString& folder) {
    QElapsedTimer clock;
    clock.start();
    if (m.baseline) {
        runBaseline(databaseFile, QFile::encodeName(folder).toStdString(),
                    m.format == ExportFormat::Excel);
    } else {
        ArchiveRecordSource records(databaseFile);
        const int perFile = m.rowsPerFile > 0 ? m.rowsPerFile : int(records.count());
        const ExportJob job(records, {m.format, perFile, {}});
        job.run(QDir(folder).filePath(QString::fromLatin1(m.name)));
    }
    std::printf("%.3f\n", double(clock.nsecsElapsed()) / 1e9);
    return 0;
}

struct Figures {
    double seconds = -1;
    double cpuSeconds = -1; // user and system time of the child
    double peakMb = -1;
};

Figures runChild(const char* self, const Measurement& m, const QString& databaseFile,
                 const QString& folder) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return {};
    const pid_t child = fork();
    if (child == 0) {
        dup2(pipeEnds[1], STDOUT_FILENO);
        close(pipeEnds[0]);
        execl(self, self, "--measure", m.name, QFile::encodeName(databaseFile).constData(),
              QFile::encodeName(folder).constData(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeEnds[1]);
    char text[64] = {};
    const ssize_t length = read(pipeEnds[0], text, sizeof text - 1);
    close(pipeEnds[0]);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    if (length <= 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {};
    const auto seconds = [](const timeval& t) {
        return double(t.tv_sec) + double(t.tv_usec) / 1e6;
    };
    return {std::atof(text), seconds(usage.ru_utime) + seconds(usage.ru_stime),
            double(usage.ru_maxrss) / 1024.0};
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "--measure") == 0) {
        for (const Measurement& m : kMeasurements)
            if (std::strcmp(m.name, argv[2]) == 0)
                return measure(m, QFile::decodeName(argv[3]), QFile::decodeName(argv[4]));
        return 2;
    }
    QCoreApplication app(argc, argv);
    const qint64 count = argc > 1 ? std::atoll(argv[1]) : 1000000;
    // Beside the build, on the disk: the exported files of a million records take gigabytes.
    QTemporaryDir work(QDir::current().filePath(u"export_bench-XXXXXX"_s));
    const QString databaseFile = work.filePath(u"dwz.db"_s);
    QElapsedTimer clock;
    clock.start();
    fillArchive(databaseFile, count);
    std::printf("archive: %lld records, filled in %.1f s, dwz.db %.0f MB\n",
                static_cast<long long>(count), double(clock.elapsed()) / 1000,
                double(QFileInfo(databaseFile).size()) / 1e6);
    // CPU time beside the wall time: on a busy machine it is the steadier comparison.
    std::printf("%-14s %9s %8s %12s %13s\n", "export", "time (s)", "CPU (s)", "peak RSS MB",
                "vs baseline");

    const QString self = QCoreApplication::applicationFilePath();
    QMap<ExportFormat, Figures> baselines;
    for (const Measurement& m : kMeasurements) {
        QDir folder(work.filePath(QString::fromLatin1(m.name)));
        folder.mkpath(u"."_s);
        const Figures figures =
            runChild(QFile::encodeName(self).constData(), m, databaseFile, folder.path());
        folder.removeRecursively(); // the outputs are measured, not kept
        if (figures.seconds < 0) {
            std::printf("%-14s failed\n", m.name);
            continue;
        }
        std::printf("%-14s %9.2f %8.2f %12.1f", m.name, figures.seconds, figures.cpuSeconds,
                    figures.peakMb);
        if (m.baseline) {
            baselines[m.format] = figures;
        } else if (baselines.contains(m.format)) {
            const Figures& baseline = baselines[m.format];
            std::printf("  %.2fx (CPU %.2fx)", figures.seconds / baseline.seconds,
                        figures.cpuSeconds / baseline.cpuSeconds);
        }
        std::printf("\n");
    }
    return 0;
}
