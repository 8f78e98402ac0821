// Fills an archive (dwz.db) with N records (default 1,000,000) of realistic Chinese texts and
// phone numbers, then exports them as CSV (one file), xlsx (20,000 per file), vCard (one file) and
// the mobile-number text, printing the time and the peak resident memory of each. Before each
// runs a baseline over the same rows: SQLite straight into libxlsxwriter's constant-memory mode
// (xlsx), and for the others a plain streaming writer of the same bytes, buffered as ours. The
// CSV, vCard and text files are compared with their baseline's byte for byte; a difference (or a
// failed export) makes the exit status 1.
//
// Every measurement runs in a fresh child process (this program again, with --measure), so its
// peak memory is the child's own high-water mark (ru_maxrss from wait4), not the parent's.
#include "export/ArchiveRecordSource.h"
#include "export/ExportJob.h"
#include "store/DatabaseTables.h"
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
#include <fcntl.h>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_set>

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
    DatabaseTables::create(databaseFile);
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

// Bytes gathered and handed to write(2) about 64 KiB at a time, as the program's CSV writer
// hands its file; nothing goes through stdio.
class PlainOut {
public:
    explicit PlainOut(const std::string& path)
        : m_fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)) {
        if (m_fd < 0)
            fail("open");
        m_bytes.reserve(2 * kFlushBytes);
    }
    ~PlainOut() {
        writeOut();
        if (::close(m_fd) != 0)
            fail("close");
    }
    PlainOut(const PlainOut&) = delete;
    PlainOut& operator=(const PlainOut&) = delete;

    void put(std::string_view bytes) { m_bytes.append(bytes); }
    void put(char byte) { m_bytes.push_back(byte); }
    // At the end of a row or card: writes once enough has gathered.
    void rowDone() {
        if (m_bytes.size() >= kFlushBytes)
            writeOut();
    }

private:
    static constexpr std::size_t kFlushBytes = 64 * 1024;

    [[noreturn]] static void fail(const char* what) {
        std::perror(what);
        std::exit(1);
    }
    void writeOut() {
        for (std::size_t done = 0; done < m_bytes.size();) {
            const ssize_t n = ::write(m_fd, m_bytes.data() + done, m_bytes.size() - done);
            if (n <= 0)
                fail("write");
            done += std::size_t(n);
        }
        m_bytes.clear();
    }

    int m_fd;
    std::string m_bytes;
};

std::string_view columnText(sqlite3_stmt* row, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, column));
    return text ? std::string_view(text, std::size_t(sqlite3_column_bytes(row, column)))
                : std::string_view();
}

// CSV field with the program's quoting and formula guard, on the stored UTF-8 bytes.
void writeCsvField(PlainOut& out, std::string_view text) {
    const bool formula = !text.empty() && std::string_view("=+-@\t\r").find(text[0]) !=
                                              std::string_view::npos;
    const bool quoted = text.find_first_of(",\"\r\n") != std::string_view::npos;
    if (quoted)
        out.put('"');
    if (formula)
        out.put('\'');
    if (!quoted) {
        out.put(text);
        return;
    }
    for (const char c : text) {
        if (c == '"')
            out.put('"');
        out.put(c);
    }
    out.put('"');
}

void baselineCsv(sqlite3* db, const std::string& folder) {
    PlainOut out(folder + "/baseline.csv");
    out.put("\xEF\xBB\xBF编号,标题名称,手机,座机,地址,城市,关键字,数据源,坐标,来源网址\r\n");
    sqlite3_stmt* row = nullptr;
    sqlite3_prepare_v2(db, kSelect, -1, &row, nullptr);
    long long number = 0;
    std::string place;
    while (sqlite3_step(row) == SQLITE_ROW) {
        out.put(std::to_string(++number));
        for (int column = 1; column <= 7; ++column) {
            out.put(',');
            writeCsvField(out, columnText(row, column));
        }
        out.put(',');
        place.clear();
        if (!columnText(row, 8).empty() && !columnText(row, 9).empty())
            place.append(columnText(row, 8)).append(",").append(columnText(row, 9));
        writeCsvField(out, place);
        out.put(',');
        writeCsvField(out, columnText(row, 10));
        out.put("\r\n");
        out.rowDone();
    }
    sqlite3_finalize(row);
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The words of a text between runs of blanks (the mobile numbers of a record).
template <typename Visit> void forEachWord(std::string_view text, Visit visit) {
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && isBlank(text[at]))
            ++at;
        std::size_t end = at;
        while (end < text.size() && !isBlank(text[end]))
            ++end;
        if (end > at)
            visit(text.substr(at, end - at));
        at = end;
    }
}

// vCard text value: backslash, comma and semicolon escaped, each line break as "\n".
std::string vcardText(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\' || c == ',' || c == ';') {
            escaped += '\\';
            escaped += c;
        } else if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            escaped += "\\n";
        } else if (c != '\0') {
            escaped += c;
        }
    }
    return escaped;
}

// One content line folded at 75 octets, never inside a UTF-8 sequence.
void putFolded(PlainOut& out, std::string_view line) {
    std::size_t room = 75;
    while (line.size() > room) {
        std::size_t cut = room;
        while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80)
            --cut;
        out.put(line.substr(0, cut));
        out.put("\r\n ");
        line.remove_prefix(cut);
        room = 74;
    }
    out.put(line);
    out.put("\r\n");
}

void baselineVCard(sqlite3* db, const std::string& folder) {
    PlainOut out(folder + "/baseline.vcf");
    sqlite3_stmt* row = nullptr;
    sqlite3_prepare_v2(db, kSelect, -1, &row, nullptr);
    std::string line;
    while (sqlite3_step(row) == SQLITE_ROW) {
        const std::string name = vcardText(columnText(row, 1));
        out.put("BEGIN:VCARD\r\nVERSION:3.0\r\n");
        putFolded(out, "N:" + name + ";;;;");
        putFolded(out, "FN:" + name);
        putFolded(out, "ORG:" + name);
        forEachWord(columnText(row, 2), [&](std::string_view mobile) {
            putFolded(out, "TEL;TYPE=CELL:" + vcardText(mobile));
        });
        if (const auto landline = trimmed(columnText(row, 3)); !landline.empty())
            putFolded(out, "TEL;TYPE=WORK:" + vcardText(landline));
        if (const auto address = trimmed(columnText(row, 4)); !address.empty())
            putFolded(out, "ADR;TYPE=WORK:;;" + vcardText(address) + ";;;;");
        std::string url(trimmed(columnText(row, 10)));
        std::erase_if(url, [](char c) { return c == '\r' || c == '\n' || c == '\0'; });
        if (!url.empty())
            putFolded(out, "URL:" + url);
        line.clear();
        const std::pair<const char*, int> notes[] = {{"城市：", 5}, {"关键字：", 6}, {"数据源：", 7}};
        for (const auto& [label, column] : notes) {
            const auto value = trimmed(columnText(row, column));
            if (value.empty())
                continue;
            if (!line.empty())
                line += ' ';
            line.append(label).append(value);
        }
        if (!line.empty())
            putFolded(out, "NOTE:" + vcardText(line));
        out.put("END:VCARD\r\n");
        out.rowDone();
    }
    sqlite3_finalize(row);
}

// Each mobile number once, in order of first appearance (a set in memory, where the program
// keeps them in a temporary SQLite file).
void baselineMobileTxt(sqlite3* db, const std::string& folder) {
    PlainOut out(folder + "/baseline.txt");
    sqlite3_stmt* row = nullptr;
    sqlite3_prepare_v2(db, "SELECT mobile FROM ditudata ORDER BY id", -1, &row, nullptr);
    std::unordered_set<std::string> seen;
    while (sqlite3_step(row) == SQLITE_ROW) {
        forEachWord(columnText(row, 0), [&](std::string_view number) {
            if (seen.emplace(number).second) {
                out.put(number);
                out.put("\r\n");
            }
        });
        out.rowDone();
    }
    sqlite3_finalize(row);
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
            // SQLite's text ends in a NUL, so the view's bytes are a C string.
            const std::string_view text = columnText(row, column);
            if (!text.empty())
                worksheet_write_string(sheet, sheetRow, lxw_col_t(column), text.data(), nullptr);
        }
    }
    if (workbook)
        workbook_close(workbook);
    sqlite3_finalize(row);
}

void runBaseline(const QString& databaseFile, const std::string& folder, ExportFormat format) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(databaseFile).constData(), &db, SQLITE_OPEN_READONLY,
                    nullptr);
    switch (format) {
    case ExportFormat::Excel:
        baselineXlsx(db, folder);
        break;
    case ExportFormat::Csv:
        baselineCsv(db, folder);
        break;
    case ExportFormat::VCard:
        baselineVCard(db, folder);
        break;
    case ExportFormat::MobileTxt:
        baselineMobileTxt(db, folder);
        break;
    }
    sqlite3_close(db);
}

struct Measurement {
    const char* name;
    ExportFormat format;
    int rowsPerFile; // 0: everything in one file
    bool baseline;
};

// Each baseline comes right before the export it is compared with.
const Measurement kMeasurements[] = {
    {"csv-baseline", ExportFormat::Csv, 0, true},
    {"csv", ExportFormat::Csv, 0, false},
    {"xlsx-baseline", ExportFormat::Excel, kRowsPerWorkbook, true},
    {"xlsx", ExportFormat::Excel, kRowsPerWorkbook, false},
    {"vcard-baseline", ExportFormat::VCard, 0, true},
    {"vcard", ExportFormat::VCard, 0, false},
    {"mobile-txt-baseline", ExportFormat::MobileTxt, 0, true},
    {"mobile-txt", ExportFormat::MobileTxt, 0, false},
};

// The child: one export, its seconds on stdout.
int measure(const Measurement& m, const QString& databaseFile, const QString& folder) {
    QElapsedTimer clock;
    clock.start();
    if (m.baseline) {
        runBaseline(databaseFile, QFile::encodeName(folder).toStdString(), m.format);
    } else {
        ArchiveRecordSource records(databaseFile);
        // One file for all but the workbooks; the distinct numbers may outnumber the records.
        const int perFile = m.rowsPerFile > 0 ? m.rowsPerFile : std::numeric_limits<int>::max();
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

// The single file in a folder; empty when there is none or more than one.
QString onlyFile(const QString& folder) {
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files);
    return files.size() == 1 ? files.first().filePath() : QString();
}

// Empty when both folders hold one file each with the same bytes, else what differs.
QString firstDifference(const QString& baselineFolder, const QString& folder) {
    const QString expected = onlyFile(baselineFolder);
    const QString written = onlyFile(folder);
    if (expected.isEmpty() || written.isEmpty())
        return u"not one file each"_s;
    QFile a(expected);
    QFile b(written);
    if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly))
        return u"cannot read the files"_s;
    constexpr qint64 kChunk = 1 << 20;
    for (qint64 offset = 0;; offset += kChunk) {
        const QByteArray x = a.read(kChunk);
        const QByteArray y = b.read(kChunk);
        if (x != y) {
            qint64 at = 0;
            while (at < x.size() && at < y.size() && x[at] == y[at])
                ++at;
            return u"first difference at byte %1 (%2 and %3 bytes)"_s.arg(offset + at)
                .arg(a.size())
                .arg(b.size());
        }
        if (x.isEmpty())
            return {};
    }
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
    std::printf("%-20s %9s %8s %12s %13s\n", "export", "time (s)", "CPU (s)", "peak RSS MB",
                "vs baseline");

    const QString self = QCoreApplication::applicationFilePath();
    QMap<ExportFormat, Figures> baselines;
    QMap<ExportFormat, QString> baselineFolders;
    int rc = 0;
    // The outputs are measured and compared, not kept; a folder that stays is reported.
    const auto remove = [&rc](const QString& path) {
        if (!QDir(path).removeRecursively()) {
            std::printf("  could not remove %s\n", qPrintable(path));
            rc = 1;
        }
    };
    for (const Measurement& m : kMeasurements) {
        const QString folder = work.filePath(QString::fromLatin1(m.name));
        QDir().mkpath(folder);
        const Figures figures =
            runChild(QFile::encodeName(self).constData(), m, databaseFile, folder);
        if (figures.seconds < 0) {
            std::printf("%-20s failed\n", m.name);
            rc = 1;
            remove(folder);
            continue;
        }
        std::printf("%-20s %9.2f %8.2f %12.1f", m.name, figures.seconds, figures.cpuSeconds,
                    figures.peakMb);
        if (m.baseline) {
            baselines[m.format] = figures;
            baselineFolders[m.format] = folder;
            std::printf("\n");
            continue;
        }
        if (baselines.contains(m.format)) {
            const Figures& baseline = baselines[m.format];
            std::printf("  %.2fx (CPU %.2fx)", figures.seconds / baseline.seconds,
                        figures.cpuSeconds / baseline.cpuSeconds);
        }
        std::printf("\n");
        if (const QString baselineFolder = baselineFolders.take(m.format);
            !baselineFolder.isEmpty()) {
            // Workbooks differ in their zip members' times and layout; the rest must match.
            if (m.format != ExportFormat::Excel) {
                const QString difference = firstDifference(baselineFolder, folder);
                std::printf("  same bytes as the baseline: %s\n",
                            difference.isEmpty() ? "yes" : qPrintable(u"NO, "_s + difference));
                if (!difference.isEmpty())
                    rc = 1;
            }
            remove(baselineFolder);
        }
        remove(folder);
    }
    return rc;
}
