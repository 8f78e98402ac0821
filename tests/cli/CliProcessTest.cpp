#include "cli/CliProcess.h"
#include "store/RunStore.h"
#include "support/JobTexts.h"
#include "store/SqliteConnection.h"
#include "store/SqliteStatement.h"
#include "support/MapSim.h"
#include "support/SmallDisk.h"
#include "support/XuchangShops.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

#include <csignal>

using namespace Qt::StringLiterals;

// Failing comparisons show the texts themselves.
void PrintTo(const QString& text, std::ostream* os) {
    *os << text.toStdString();
}

namespace {

constexpr int kRunTimeoutMs = 300000;

QStringList args(std::initializer_list<const char*> texts) {
    QStringList list;
    for (const char* text : texts)
        list << QString::fromUtf8(text);
    return list;
}

// The CSV writer's output for these rows: BOM, header, CRLF after every line.
QString csvText(const QStringList& dataRows) {
    const QString header = u"编号,标题名称,手机,座机,地址,城市,关键字,数据源,坐标,来源网址"_s;
    return u"\uFEFF"_s + (QStringList{header} + dataRows).join(u"\r\n"_s) + u"\r\n"_s;
}

// The file's text with a byte order mark kept, so the test sees whether the writer put one.
QString fileText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return u"<missing>"_s;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return utf8.decode(file.readAll());
}

// A simulator and a folder to start the tool in; the hosts file points every service at the
// simulator.
struct SimulatorRun {
    MapSim sim;
    QTemporaryDir folder;

    QString path(const QString& name) const { return folder.filePath(name); }
    QStringList hosts() const { return {u"--hosts"_s, path(u"app/hosts.ini"_s)}; }
    bool ready() { return sim.isRunning() && sim.writeHostsIni(folder.path()); }
};

// Four Tianditu jobs with filters and a title prefix, and the CSV export they give.
QStringList tiandituFourJobs() {
    return args({"--source", "tianditu", "--city", "广州市", "--city", "许昌市", "--keyword",
                 "餐饮", "--keyword", "超市", "--exclude-address", "北京路", "--exclude-title",
                 "第1 第2", "--title-prefix", "【样例】"});
}

QString tiandituFourJobsCsv() {
    const QString gz = u",广州市,餐饮 ,天地图,"_s;
    const QString xc = u",许昌市,超市 ,天地图,"_s;
    return csvText({
        u"1,【样例】粤香楼(天河店),,020-38801234,广州市天河区天河路208号"_s + gz +
            u"\"113.3245,23.1372\","_s,
        u"2,【样例】点都德(天河北店),13800138000,020-38802345,广州市天河区天河北路233号"_s + gz +
            u"\"113.3302,23.1456\","_s,
        u"3,【样例】陶陶居(体育西店),,020-38803456,广州市天河区体育西路101号"_s + gz +
            u"\"113.3218,23.139\","_s,
        u"4,【样例】太二酸菜鱼(正佳店),13711112222 13833334444,,广州市天河区天河路228号"_s + gz +
            u"\"113.3271,23.1335\","_s,
        u"5,【样例】广州酒家(天河店),,020-87654321  020-87654322,广州市天河区林和西路9号"_s + gz +
            u","_s,
        u"6,【样例】潮汕牛肉火锅(岗顶店),18912345678,,广州市天河区天河路490号"_s + gz +
            u"\"113.3501,23.1336\","_s,
        u"7,【样例】银记肠粉(文明路店),13560001111,020-83331111,广州市越秀区文明路108号"_s + gz +
            u"\"113.2795,23.1229\","_s,
        u"8,【样例】南信甜品,,020-83335555 020-83336666,广州市越秀区中山四路99号"_s + gz +
            u"\"113.277,23.1296\","_s,
        u"9,【样例】许昌便民超市(第01店),,0374-2650001,许昌市魏都区七一路1号"_s + xc +
            u"\"113.8236,34.0263\","_s,
        u"10,【样例】许昌便民超市(第02店),13703740002,0374-2650002,许昌市禹州市药城路2号"_s + xc +
            u"\"113.4905,34.1427\","_s,
        u"11,【样例】许昌便民超市(第03店),13703740003,,许昌市魏都区七一路3号"_s + xc +
            u"\"113.8256,34.0283\","_s,
        u"12,【样例】许昌便民超市(第04店),,0374-2650004,许昌市禹州市药城路4号"_s + xc +
            u"\"113.4925,34.1447\","_s,
        u"13,【样例】许昌便民超市(第05店),13703740005,0374-2650005,许昌市魏都区七一路5号"_s + xc +
            u"\"113.8276,34.0303\","_s,
        u"14,【样例】许昌便民超市(第06店),13703740006,,许昌市禹州市药城路6号"_s + xc +
            u"\"113.4945,34.1467\","_s,
        u"15,【样例】许昌便民超市(第07店),,0374-2650007,许昌市魏都区七一路7号"_s + xc +
            u"\"113.8296,34.0323\","_s,
        u"16,【样例】许昌便民超市(第08店),13703740008,0374-2650008,许昌市禹州市药城路8号"_s + xc +
            u"\"113.4965,34.1487\","_s,
        u"17,【样例】许昌便民超市(第09店),13703740009,,许昌市魏都区七一路9号"_s + xc +
            u"\"113.8316,34.0343\","_s,
    });
}

} // namespace

TEST(CliDryRun, PrintsTheCurrentJobThenEveryQueuedJob) {
    struct Case {
        const char* name;
        QStringList arguments;
        QStringList lines;
    };
    const Case cases[] = {
        {"tianditu, two cities and two keywords, no district jobs",
         args({"--source", "tianditu", "--city", "广州市", "--city", "北京市", "--keyword", "餐饮",
               "--keyword", "酒店"}),
         args({"广州市@@@@@@餐饮", "广州市@@@@@@酒店", "北京市@@@@@@餐饮", "北京市@@@@@@酒店"})},
        {"tencent, district jobs follow each city job, blanks in the city removed",
         args({"--source", "tencent", "--city", "许 昌 市", "--keyword", "超市", "--keyword",
               "酒店"}),
         args({"许昌市@@@@@@超市", "许昌市@@@魏都区@@@超市", "许昌市@@@建安区@@@超市",
               "许昌市@@@鄢陵县@@@超市", "许昌市@@@襄城县@@@超市", "许昌市@@@禹州市@@@超市",
               "许昌市@@@长葛市@@@超市", "许昌市@@@@@@酒店", "许昌市@@@魏都区@@@酒店",
               "许昌市@@@建安区@@@酒店", "许昌市@@@鄢陵县@@@酒店", "许昌市@@@襄城县@@@酒店",
               "许昌市@@@禹州市@@@酒店", "许昌市@@@长葛市@@@酒店"})},
        {"tencent without county level, one line holding two cities",
         args({"--source", "tencent", "--city", "许昌市，漯河市", "--keyword", "超市",
               "--no-county-level"}),
         args({"许昌市@@@@@@超市", "许昌市@@@魏都区@@@超市", "许昌市@@@建安区@@@超市",
               "漯河市@@@@@@超市", "漯河市@@@源汇区@@@超市", "漯河市@@@郾城区@@@超市",
               "漯河市@@@召陵区@@@超市"})},
    };
    for (const Case& c : cases) {
        QTemporaryDir folder;
        const CliOutcome outcome =
            CliProcess::run(folder.path(), c.arguments + QStringList{u"--dry-run"_s});
        ASSERT_TRUE(outcome.finished) << c.name;
        EXPECT_EQ(outcome.exitCode, 0) << c.name << "\n" << outcome.err.toStdString();
        EXPECT_EQ(outcome.outLines(), c.lines) << c.name << "\n" << outcome.out.toStdString();
    }
}

TEST(CliRefusal, ExitsWithTwoAndSaysWhyOnStderr) {
    struct Case {
        const char* name;
        QStringList arguments;
        QString message;
    };
    QStringList tooManyKeywords = args({"--source", "tianditu", "--city", "广州市"});
    for (int i = 0; i < 101; ++i)
        tooManyKeywords << u"--keyword"_s << u"k%1"_s.arg(i);
    const Case cases[] = {
        {"no keyword", args({"--source", "tianditu", "--city", "广州市"}), u"请输入关键词"_s},
        {"no city", args({"--source", "tencent", "--keyword", "餐饮"}),
         u"请选择城市或者输入城市"_s},
        {"blank lines only", args({"--source", "tianditu", "--city", " ", "--keyword", "餐饮"}),
         u"请选择城市或者输入城市"_s},
        {"101 keyword lines", tooManyKeywords, u"输入太多关键词，超过了100个"_s},
        {"bad option", args({"--source", "google"}), u"不支持的数据源：google"_s},
        {"hosts file missing",
         args({"--source", "tianditu", "--city", "广州市", "--keyword", "餐饮", "--hosts",
               "/nonexistent/hosts.ini"}),
         u"找不到服务地址文件：/nonexistent/hosts.ini"_s},
        {"export folder missing",
         args({"--source", "tianditu", "--city", "广州市", "--keyword", "餐饮", "--out",
               "/nonexistent/out.csv"}),
         u"导出文件夹不存在或不能写入：/nonexistent"_s},
    };
    for (const Case& c : cases) {
        QTemporaryDir folder;
        const CliOutcome outcome = CliProcess::run(folder.path(), c.arguments);
        ASSERT_TRUE(outcome.finished) << c.name;
        EXPECT_EQ(outcome.exitCode, 2) << c.name;
        EXPECT_TRUE(outcome.err.contains(c.message)) << c.name << "\n" << outcome.err.toStdString();
        EXPECT_TRUE(outcome.out.isEmpty()) << c.name;
    }
}

// Two cities and two keywords of which only two pairs have points: the phone texts are split,
// points without contact and those the exclusion words name are dropped, the repeated shop is
// a duplicate, coordinates come from "lonlat" (two blanks accepted, a comma gives none).
TEST(CliCollect, TiandituRunEndsByItselfAndExportsTheRecords) {
    SimulatorRun run;
    ASSERT_TRUE(run.ready()) << run.sim.errorString().toStdString();
    const QString out = run.path(u"客户.csv"_s);
    const CliOutcome outcome = CliProcess::run(
        run.folder.path(), tiandituFourJobs() + args({"--out", "客户.csv"}) + run.hosts(),
        kRunTimeoutMs);
    ASSERT_TRUE(outcome.finished);
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err.toStdString();
    EXPECT_EQ(outcome.outLines(), QStringList{out});
    EXPECT_TRUE(outcome.err.contains(u"正在采集：许昌市 超市"_s));
    EXPECT_TRUE(outcome.err.contains(u"成功采集条数：17"_s));
    EXPECT_TRUE(outcome.err.contains(u"已完成"_s));
    // A line per finished job: the job figures and the time left at the pace so far.
    static const QRegularExpression jobLine(u"^任务 (\\d)/4，剩余约 \\d+秒$"_s,
                                            QRegularExpression::MultilineOption);
    QStringList finished;
    for (QRegularExpressionMatchIterator it = jobLine.globalMatch(outcome.err); it.hasNext();)
        finished << it.next().captured(1);
    EXPECT_EQ(finished, (QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s})) << outcome.err.toStdString();
    EXPECT_TRUE(outcome.err.contains(u"任务 4/4，剩余约 0秒"_s));
    EXPECT_EQ(fileText(out), tiandituFourJobsCsv());
}

// One city with its district job: the city job needs two pages, the district job one page of
// its own; landlines are dropped, so shops with only a landline go, and the district job's
// shops are all duplicates of the city job's.
TEST(CliCollect, TencentRunPagesEachJobAndEndsByItself) {
    SimulatorRun run;
    ASSERT_TRUE(run.ready()) << run.sim.errorString().toStdString();
    const CliOutcome outcome = CliProcess::run(
        run.folder.path(),
        args({"--source", "tencent", "--city", "许昌市", "--keyword", "超市", "--no-county-level",
              "--no-landline", "--key", "TESTKEY-0123456789", "--out", "tencent.csv"}) +
            run.hosts(),
        kRunTimeoutMs);
    ASSERT_TRUE(outcome.finished);
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err.toStdString();
    EXPECT_TRUE(outcome.err.contains(u"正在采集：许昌市 超市"_s));

    const QString search = u"/ws/place/v1/search?keyword=超市 &boundary=region(%1,0)"
                           "&key=TESTKEY-0123456789&page_size=20&page_index=%2&orderby=_distance"_s;
    EXPECT_EQ(run.sim.requests(),
              (QStringList{search.arg(u"许昌市"_s).arg(1), search.arg(u"许昌市"_s).arg(2),
                           search.arg(u"许昌市魏都区"_s).arg(1),
                           search.arg(u"许昌市建安区"_s).arg(1)}));

    const QString xc = u",许昌市,超市 ,腾讯,"_s;
    const QStringList rows = {
        u"1,许昌便民超市(第02店),13703740002,,许昌市禹州市药城路2号"_s + xc +
            u"\"34.1427,113.4905\","_s,
        u"2,许昌便民超市(第03店),13703740003,,许昌市魏都区七一路3号"_s + xc +
            u"\"34.0283,113.8256\","_s,
        u"3,许昌便民超市(第05店),13703740005,,许昌市魏都区七一路5号"_s + xc +
            u"\"34.0303,113.8276\","_s,
        u"4,许昌便民超市(第06店),13703740006,,许昌市禹州市药城路6号"_s + xc +
            u"\"34.1467,113.4945\","_s,
        u"5,许昌便民超市(第08店),13703740008,,许昌市禹州市药城路8号"_s + xc +
            u"\"34.1487,113.4965\","_s,
        u"6,许昌便民超市(第09店),13703740009,,许昌市魏都区七一路9号"_s + xc +
            u"\"34.0343,113.8316\","_s,
        u"7,许昌便民超市(第11店),13703740011,,许昌市魏都区七一路11号"_s + xc +
            u"\"34.0363,113.8336\","_s,
        u"8,许昌便民超市(第12店),13703740012,,许昌市禹州市药城路12号"_s + xc +
            u"\"34.1527,113.5005\","_s,
        u"9,许昌便民超市(第14店),13703740014,,许昌市禹州市药城路14号"_s + xc +
            u"\"34.1547,113.5025\","_s,
        u"10,许昌便民超市(第15店),13703740015,,许昌市魏都区七一路15号"_s + xc +
            u"\"34.0403,113.8376\","_s,
        u"11,许昌便民超市(第17店),13703740017,,许昌市魏都区七一路17号"_s + xc +
            u"\"34.0423,113.8396\","_s,
        u"12,许昌便民超市(第18店),13703740018,,许昌市禹州市药城路18号"_s + xc +
            u"\"34.1587,113.5065\","_s,
        u"13,许昌便民超市(第20店),13703740020,,许昌市禹州市药城路20号"_s + xc +
            u"\"34.1607,113.5085\","_s,
        u"14,许昌便民超市(第21店),13703740021,,许昌市魏都区七一路21号"_s + xc +
            u"\"34.0463,113.8436\","_s,
        u"15,许昌便民超市(第23店),13703740023,,许昌市魏都区七一路23号"_s + xc +
            u"\"34.0483,113.8456\","_s,
    };
    EXPECT_EQ(fileText(run.path(u"tencent.csv"_s)), csvText(rows));
}

// The mobile numbers of the first Tianditu page of 广州市 餐饮 (ten records).
const QString kFirstPageMobiles =
    u"13800138000\r\n13711112222\r\n13833334444\r\n18912345678\r\n13560001111\r\n"
    "13600002222\r\n"_s;

TEST(CliCollect, CtrlCStopsTheRunAndExportsWhatCame) {
    SimulatorRun run;
    ASSERT_TRUE(run.ready()) << run.sim.errorString().toStdString();
    CliProcess process(run.folder.path());
    process.start(args({"--source", "tianditu", "--city", "广州市", "--city", "许昌市", "--keyword",
                        "餐饮", "--keyword", "超市", "--out", "partial.txt"}) +
                  run.hosts());
    // The first page of the first job has arrived; three more jobs are waiting.
    ASSERT_TRUE(process.waitForErr(
        [](const QString& err) { return err.contains(u"成功采集条数：10"_s); }, kRunTimeoutMs));
    process.interrupt();
    const CliOutcome outcome = process.finish(kRunTimeoutMs);
    ASSERT_TRUE(outcome.finished);
    EXPECT_EQ(outcome.exitCode, 130) << outcome.err.toStdString();
    EXPECT_TRUE(outcome.err.contains(u"已停止：完成 0 个任务，还有 4 个没有完成"_s))
        << outcome.err.toStdString();
    EXPECT_FALSE(outcome.err.contains(u"正在采集：许昌市"_s));
    EXPECT_EQ(fileText(run.path(u"partial.txt"_s)), kFirstPageMobiles);
}

// The browser-driven sources run headless in the tool's own hidden browser windows.
TEST(CliCollect, AmapRunExportsTheRecordsOfTheJavaScriptApi) {
    SimulatorRun run;
    ASSERT_TRUE(run.ready()) << run.sim.errorString().toStdString();
    const CliOutcome outcome = CliProcess::run(
        run.folder.path(),
        args({"--source", "amap", "--city", "广州市", "--keyword", "餐饮", "--out", "amap.csv"}) +
            run.hosts(),
        kRunTimeoutMs);
    ASSERT_TRUE(outcome.finished);
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err.toStdString();
    const QString place = u","_s + run.sim.baseUrl() + u"/place/B0FF0000"_s;
    const QString gz = u",广州市,餐饮 ,高德,"_s;
    EXPECT_EQ(fileText(run.path(u"amap.csv"_s)),
              csvText({
                  u"1,粤香楼(天河店),,020-38801234,广州市天河区天河路208号"_s + gz +
                      u"\"113.3245,23.1372\""_s + place + u"01"_s,
                  u"2,点都德(天河北店),13800138000,020-38802345,广州市天河区天河北路233号"_s + gz +
                      u"\"113.3302,23.1456\""_s + place + u"02"_s,
                  u"3,陶陶居(体育西店),,020-38803456,广州市天河区体育西路101号"_s + gz +
                      u"\"113.3218,23.139\""_s + place + u"03"_s,
                  u"4,太二酸菜鱼(正佳店),13711112222 13833334444,,广州市天河区天河路228号"_s + gz +
                      u"\"113.3271,23.1335\""_s + place + u"04"_s,
                  u"5,广州酒家(天河店),,020-87654321  020-87654322,广州市天河区林和西路9号"_s + gz +
                      u"\"113.3283,23.1478\""_s + place + u"05"_s,
                  u"6,潮汕牛肉火锅(岗顶店),18912345678,,广州市天河区天河路490号"_s + gz +
                      u"\"113.3501,23.1336\""_s + place + u"07"_s,
                  u"7,莲香楼,,020-81888888,广州市越秀区北京路118号"_s + gz +
                      u"\"113.269,23.125\""_s + place + u"08"_s,
                  u"8,银记肠粉(文明路店),13560001111,020-83331111,广州市越秀区文明路108号"_s + gz +
                      u"\"113.2795,23.1229\""_s + place + u"09"_s,
                  u"9,南信甜品,,020-83335555 020-83336666,广州市越秀区中山四路99号"_s + gz +
                      u"\"113.277,23.1296\""_s + place + u"11"_s,
                  u"10,仁信双皮奶,13600002222,,广州市越秀区北京路326号"_s + gz +
                      u"\"113.2711,23.1268\""_s + place + u"12"_s,
              }));
}

// Mapbar pages carry no coordinates; the district job finds only repeats of the city job.
TEST(CliCollect, MapbarRunExportsTheRecordsOfTheSearchPages) {
    SimulatorRun run;
    ASSERT_TRUE(run.ready()) << run.sim.errorString().toStdString();
    const CliOutcome outcome =
        CliProcess::run(run.folder.path(),
                        args({"--source", "mapbar", "--city", "许昌市", "--keyword", "超市",
                              "--no-county-level", "--out", "mapbar.csv"}) +
                            run.hosts(),
                        kRunTimeoutMs);
    ASSERT_TRUE(outcome.finished);
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err.toStdString();
    QStringList rows;
    for (int n = 1; n <= 23; ++n) {
        const XuchangShop shop(n);
        rows << QString::number(n) + u',' + shop.title + u',' + shop.mobile + u',' + shop.landline +
                    u',' + shop.address + u",许昌市,超市 ,图吧,,"_s + run.sim.baseUrl() +
                    u"/poi/MB000"_s + QString::number(100 + n);
    }
    EXPECT_EQ(fileText(run.path(u"mapbar.csv"_s)), csvText(rows));
}

// The three sources that drive their sites' pages through both or one browser window: the tool
// runs them like the others and exports every shop once. Two slots deliver in no fixed order,
// so the rows are compared without their numbers, sorted.
TEST(CliCollect, PageDrivenSourcesExportEveryShopOnce) {
    const struct {
        const char* source;
        QString label;
        bool coordinates;
    } cases[] = {{"360", u"360"_s, false}, {"sogou", u"搜狗"_s, false}, {"baidu", u"百度"_s, true}};
    for (const auto& c : cases) {
        SimulatorRun run;
        ASSERT_TRUE(run.ready()) << run.sim.errorString().toStdString();
        const QString out = QString::fromUtf8(c.source) + u".csv"_s;
        const CliOutcome outcome =
            CliProcess::run(run.folder.path(),
                            args({"--source", c.source, "--city", "许昌市", "--keyword", "超市",
                                  "--no-county-level", "--out"}) +
                                QStringList{out} + run.hosts(),
                            kRunTimeoutMs);
        ASSERT_TRUE(outcome.finished) << c.source;
        EXPECT_EQ(outcome.exitCode, 0) << c.source << outcome.err.toStdString();
        QStringList lines = fileText(run.path(out)).split(u"\r\n"_s);
        ASSERT_GE(lines.size(), 2) << c.source;
        EXPECT_EQ(lines.takeFirst(), csvText({}).chopped(2)) << c.source;
        EXPECT_EQ(lines.takeLast(), QString()) << c.source;
        QStringList rows;
        for (const QString& line : lines) {
            QStringList cells = line.split(u',');
            cells.removeFirst(); // the running number
            // Nine cells, of which the quoted "lng,lat" spreads over two here: ten with a
            // place, nine without one.
            EXPECT_EQ(cells.size(), c.coordinates ? 10 : 9) << c.source << line.toStdString();
            if (c.coordinates && cells.size() == 10 && cells[7].startsWith(u'"') &&
                cells[8].endsWith(u'"'))
                cells = cells.mid(0, 7) + QStringList{u"<place>"_s} + cells.mid(9);
            rows << cells.join(u',');
        }
        rows.sort();
        QStringList expected;
        for (int n = 1; n <= 23; ++n) {
            const XuchangShop shop(n);
            expected << shop.title + u',' + shop.mobile + u',' + shop.landline + u',' +
                            shop.address + u",许昌市,超市 ,"_s + c.label +
                            (c.coordinates ? u",<place>,"_s : u",,"_s);
        }
        expected.sort();
        EXPECT_EQ(rows.join(u'\n'), expected.join(u'\n')) << c.source;
    }
}

// 北京市 咖啡 through Baidu: the pinned Mercator pair reaches the export as 116.391759, 39.965401.
TEST(CliCollect, BaiduExportsConvertedCoordinates) {
    SimulatorRun run;
    ASSERT_TRUE(run.ready()) << run.sim.errorString().toStdString();
    const CliOutcome outcome =
        CliProcess::run(run.folder.path(),
                        args({"--source", "baidu", "--city", "北京市", "--keyword", "咖啡",
                              "--no-county-level", "--out", "cafes.csv"}) +
                            run.hosts(),
                        kRunTimeoutMs);
    ASSERT_TRUE(outcome.finished);
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err.toStdString();
    const QString text = fileText(run.path(u"cafes.csv"_s));
    EXPECT_TRUE(
        text.contains(u",星河咖啡(北辰店),,010-64801234,北京市海淀区北辰西路8号,北京市,咖啡 ,"
                      "百度,\"116.391759,39.965401\",\r\n"_s))
        << text.toStdString();
    EXPECT_TRUE(text.contains(u",无坐标咖啡,13800001111,,北京市东城区东直门内大街9号,北京市,咖啡 ,"
                              "百度,,\r\n"_s))
        << text.toStdString();
}

// Ending the tool from another program or by closing its terminal is the stop button too.
TEST(CliCollect, TermAndHangupStopTheRunAndExportWhatCame) {
    for (const int signalNumber : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signalNumber);
        SimulatorRun run;
        ASSERT_TRUE(run.ready()) << run.sim.errorString().toStdString();
        CliProcess process(run.folder.path());
        process.start(args({"--source", "tianditu", "--city", "广州市", "--city", "许昌市",
                            "--keyword", "餐饮", "--keyword", "超市", "--out", "partial.txt"}) +
                      run.hosts());
        ASSERT_TRUE(process.waitForErr(
            [](const QString& err) { return err.contains(u"成功采集条数：10"_s); }, kRunTimeoutMs));
        process.sendSignal(signalNumber);
        const CliOutcome outcome = process.finish(kRunTimeoutMs);
        ASSERT_TRUE(outcome.finished);
        EXPECT_EQ(outcome.exitCode, 128 + signalNumber) << outcome.err.toStdString();
        EXPECT_TRUE(outcome.err.contains(u"已导出 6 个手机号，共 1 个文件"_s))
            << outcome.err.toStdString();
        EXPECT_EQ(fileText(run.path(u"partial.txt"_s)), kFirstPageMobiles);
    }
}

// Files that would make the run useless are refused before anything is collected.
TEST(CliRefusal, BadHostsFileOrExportTargetIsRefusedBeforeTheRun) {
    QTemporaryDir folder;
    const auto write = [&folder](const char* name, const QByteArray& text) {
        QFile file(folder.filePath(QString::fromUtf8(name)));
        return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
    };
    ASSERT_TRUE(write("nosection.ini", "tencent=http://127.0.0.1:1\n"));
    ASSERT_TRUE(
        write("badvalue.ini", "[hosts]\ntianditu=127.0.0.1:1\ntencnet=http://127.0.0.1:1\n"));
    ASSERT_TRUE(QDir(folder.path()).mkdir(u"folder.csv"_s));
    const QString path = folder.path() + u'/';
    struct Case {
        const char* name;
        QStringList arguments;
        QString message;
    };
    const Case cases[] = {
        {"hosts file without a [hosts] section",
         {u"--hosts"_s, u"nosection.ini"_s},
         u"服务地址文件有误："_s + path + u"nosection.ini（没有 [hosts] 段）"_s},
        {"hosts file with a bad value and an unknown key",
         {u"--hosts"_s, u"badvalue.ini"_s},
         u"服务地址文件有误："_s + path +
             u"badvalue.ini（未知的键：tencnet；tianditu 的值不是 http(s) 地址：127.0.0.1:1）"_s},
        {"export target is a folder",
         {u"--out"_s, u"folder.csv"_s},
         u"导出文件是一个文件夹："_s + path + u"folder.csv"_s},
    };
    for (const Case& c : cases) {
        const CliOutcome outcome = CliProcess::run(
            folder.path(),
            args({"--source", "tianditu", "--city", "广州市", "--keyword", "餐饮"}) + c.arguments);
        ASSERT_TRUE(outcome.finished) << c.name;
        EXPECT_EQ(outcome.exitCode, 2) << c.name;
        // Qt may print notes of its own first; the refusal is the last line.
        EXPECT_EQ(outcome.err.trimmed().split(u'\n').constLast(), c.message) << c.name;
        EXPECT_TRUE(outcome.out.isEmpty()) << c.name;
    }
}

// A failed export keeps the collected records and says how to export them again.
TEST(CliCollect, FailedExportKeepsTheRecordsForAnotherExport) {
    SmallDisk disk;
    if (!disk.isMounted())
        GTEST_SKIP() << disk.whyNot().toStdString();
    SimulatorRun run;
    ASSERT_TRUE(run.ready()) << run.sim.errorString().toStdString();
    ASSERT_TRUE(disk.fill()) << disk.whyNot().toStdString();
    const QString out = disk.filePath(u"客户.txt"_s);
    const CliOutcome failed =
        CliProcess::run(run.folder.path(),
                        QStringList{u"--source"_s, u"tianditu"_s, u"--city"_s, u"广州市"_s,
                                    u"--keyword"_s, u"餐饮"_s, u"--out"_s, out} +
                            run.hosts(),
                        kRunTimeoutMs);
    ASSERT_TRUE(failed.finished);
    EXPECT_EQ(failed.exitCode, 1) << failed.err.toStdString() << failed.out.toStdString();
    EXPECT_TRUE(failed.err.contains(u"成功采集条数：10"_s));
    static const QRegularExpression keptPattern(u"采集的数据仍保存在：(\\S+/dwz\\.db)"_s);
    const QRegularExpressionMatch kept = keptPattern.match(failed.err);
    ASSERT_TRUE(kept.hasMatch()) << failed.err.toStdString();
    const QString database = kept.captured(1);
    EXPECT_TRUE(failed.err.contains(u"可以这样再次导出：dozevevaza-cli --export-from "_s +
                                    database + u" --out <导出文件>"_s));
    ASSERT_TRUE(QFile::exists(database));

    disk.makeRoom();
    const CliOutcome again = CliProcess::run(
        run.folder.path(), {u"--export-from"_s, database, u"--out"_s, out}, kRunTimeoutMs);
    EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_EQ(again.outLines(), QStringList{out});
    EXPECT_EQ(fileText(out), kFirstPageMobiles);
    QDir(QFileInfo(database).absolutePath()).removeRecursively();
}

// The disk fills during the run: the run stops with the reason, the tool fails, and the export
// holds exactly the records that were counted.
TEST(CliCollect, FullDiskStopsTheRunAndTheToolFails) {
    SmallDisk disk(64);
    if (!disk.isMounted())
        GTEST_SKIP() << disk.whyNot().toStdString();
    SimulatorRun run;
    ASSERT_TRUE(run.ready()) << run.sim.errorString().toStdString();
    CliProcess process(run.folder.path());
    process.setEnvironmentValue(u"TMPDIR"_s, disk.path());
    // At the services' own pace the disk is full before the next job's records arrive.
    process.setEnvironmentValue(u"DOZEVEVAZA_TEST_PACE"_s, u"1"_s);
    process.start(args({"--source", "tianditu", "--city", "广州市", "--city", "许昌市", "--keyword",
                        "餐饮", "--keyword", "超市", "--out", "kept.txt"}) +
                  run.hosts());
    ASSERT_TRUE(process.waitForErr(
        [](const QString& err) { return err.contains(u"成功采集条数：10"_s); }, kRunTimeoutMs));
    ASSERT_TRUE(disk.fill()) << disk.whyNot().toStdString();
    const CliOutcome outcome = process.finish(kRunTimeoutMs);
    ASSERT_TRUE(outcome.finished);
    EXPECT_EQ(outcome.exitCode, 1) << outcome.err.toStdString();
    EXPECT_TRUE(outcome.err.contains(u"采集出错，已停止："_s)) << outcome.err.toStdString();
    EXPECT_EQ(outcome.err.count(u"磁盘已满（database or disk is full）"_s), 1)
        << "in Chinese with SQLite's reason, once";
    EXPECT_FALSE(outcome.err.contains(u"成功采集条数：11"_s));
    EXPECT_FALSE(outcome.err.contains(u"已完成"_s));
    EXPECT_EQ(fileText(run.path(u"kept.txt"_s)), kFirstPageMobiles);
}

// The sources that fetch from their web service start no browser: while their runs go, the tool
// has no browser helper process; a page-driven source (the check's control) has.
TEST(CliCollect, ServiceSourcesRunWithoutTheBrowser) {
    const struct {
        const char* source;
        bool browser;
    } cases[] = {{"tencent", false}, {"tianditu", false}, {"mapbar", true}};
    for (const auto& c : cases) {
        SimulatorRun run;
        ASSERT_TRUE(run.ready()) << run.sim.errorString().toStdString();
        CliProcess process(run.folder.path());
        process.start(args({"--source", c.source, "--city", "许昌市", "--keyword", "超市",
                            "--no-county-level", "--key", "TESTKEY-0123456789", "--out", "x.csv"}) +
                      run.hosts());
        int mostHelpers = 0;
        const QDeadlineTimer deadline(kRunTimeoutMs);
        while (!process.waitForEnd(50) && !deadline.hasExpired())
            mostHelpers = std::max(mostHelpers, process.browserHelperCount());
        const CliOutcome outcome = process.finish(kRunTimeoutMs);
        EXPECT_EQ(outcome.exitCode, 0) << c.source << outcome.err.toStdString();
        EXPECT_EQ(mostHelpers > 0, c.browser) << c.source << ": " << mostHelpers;
        EXPECT_EQ(fileText(run.path(u"x.csv"_s)).count(u"许昌便民超市"_s), 23) << c.source;
    }
}

// A service that fails is not "no shops found": the end of the run counts the failed requests
// with the service's own reason, and the tool ends with its own exit code. A key the service
// refuses stops the run instead, with its jobs left.
TEST(CliCollect, ServiceFailuresAreCountedAndEndTheToolWithThree) {
    struct Case {
        const char* name;
        const char* fault;
        QStringList arguments;
        QString summary;
        int exitCode = 3;
    };
    const QStringList tencent = args({"--source", "tencent", "--city", "许昌市", "--keyword",
                                      "超市", "--no-county-level", "--key", "TESTKEY-0123456789"});
    const QStringList tianditu =
        args({"--source", "tianditu", "--city", "广州市", "--keyword", "餐饮"});
    const Case cases[] = {
        {"tencent, invalid key", "invalidkey", tencent,
         u"没有可用的密钥，已停止：完成 0 个任务，还有 3 个没有完成"_s, 4},
        {"tencent, HTTP 500", "http500", tencent,
         u"已完成，有 3 次请求失败：服务器返回 HTTP 500（3 次）"_s},
        {"tianditu, broken JSON", "brokenjson", tianditu,
         u"已完成，有 2 次请求失败：服务返回的内容无法解析（2 次）"_s},
        {"tianditu, refused key", "invalidkey", tianditu,
         u"已完成，有 2 次请求失败：天地图返回错误 403：权限验证失败（2 次）"_s},
        {"tencent, no answer within the read time-out", "slow", tencent,
         u"已完成，有 3 次请求失败：服务器没有回答（等待超过 2.5 秒）（3 次）"_s},
        {"tencent, answer without end", "endless", tencent,
         u"已完成，有 3 次请求失败：服务器返回的内容超过 32 MB（3 次）"_s},
    };
    for (const Case& c : cases) {
        SimulatorRun run;
        ASSERT_TRUE(run.ready()) << run.sim.errorString().toStdString();
        ASSERT_TRUE(run.sim.setFault(QString::fromUtf8(c.fault))) << c.name;
        const CliOutcome outcome = CliProcess::run(
            run.folder.path(), c.arguments + run.hosts() + QStringList{u"--out"_s, u"x.csv"_s},
            kRunTimeoutMs);
        ASSERT_TRUE(outcome.finished) << c.name;
        EXPECT_EQ(outcome.exitCode, c.exitCode) << c.name;
        EXPECT_TRUE(outcome.err.contains(c.summary)) << c.name << "\n" << outcome.err.toStdString();
        EXPECT_TRUE(outcome.err.contains(u"没有可以导出的数据"_s)) << c.name;
    }
}

// A run in a kept workspace, killed outright in the middle, then continued with --resume: the
// continued run asks the simulator for exactly the jobs that were not finished, and its export
// equals that of the same run without the kill.
TEST(CliResume, KilledRunContinuesWithItsUnfinishedJobsAndExportsAsAWholeRun) {
    SimulatorRun run;
    ASSERT_TRUE(run.ready()) << run.sim.errorString().toStdString();
    CliProcess killed(run.folder.path());
    killed.start(tiandituFourJobs() + args({"--workspace", "ws", "--out", "partial.csv"}) +
                 run.hosts());
    ASSERT_TRUE(killed.waitForErr([](const QString& err) { return err.contains(u"任务 1/4"_s); },
                                  kRunTimeoutMs));
    killed.sendSignal(SIGKILL);
    const CliOutcome cut = killed.finish(kRunTimeoutMs);
    EXPECT_FALSE(QFileInfo::exists(run.path(u"partial.csv"_s)));
    int finished = 0;
    while (cut.err.contains(u"任务 %1/4"_s.arg(finished + 1)))
        ++finished;
    const std::optional<StoredRun> left = RunStore(run.path(u"ws/dwz.db"_s)).unfinishedRun();
    ASSERT_TRUE(left.has_value());
    const QStringList unfinished = searchWordsOf(left->unfinished);
    // The jobs the killed run did not report finished; the one it had in hand is among them.
    EXPECT_EQ(unfinished,
              QStringList({u"广州市 餐饮"_s, u"广州市 超市"_s, u"许昌市 餐饮"_s, u"许昌市 超市"_s})
                  .mid(finished));
    ASSERT_FALSE(unfinished.isEmpty());

    run.sim.clearRequests();
    const CliOutcome resumed =
        CliProcess::run(run.folder.path(),
                        args({"--workspace", "ws", "--resume", "--title-prefix", "【样例】",
                              "--out", "resumed.csv"}) +
                            run.hosts(),
                        kRunTimeoutMs);
    ASSERT_TRUE(resumed.finished);
    EXPECT_EQ(resumed.exitCode, 0) << resumed.err.toStdString();
    EXPECT_TRUE(resumed.err.contains(
        u"继续上次的采集：4 个任务中还有 %1 个没有完成"_s.arg(unfinished.size())))
        << resumed.err.toStdString();
    EXPECT_TRUE(resumed.err.contains(u"任务 4/4"_s));
    QStringList asked;
    static const QRegularExpression words(u"\"keyWord\":\"([^\"]*)\""_s);
    for (const QString& request : run.sim.requests())
        if (const QRegularExpressionMatch m = words.match(request); m.hasMatch())
            if (!asked.contains(m.captured(1).simplified()))
                asked << m.captured(1).simplified();
    EXPECT_EQ(asked, unfinished) << "exactly the unfinished jobs ran";
    EXPECT_EQ(fileText(run.path(u"resumed.csv"_s)), tiandituFourJobsCsv())
        << "the rows of the run without the kill, each once";

    // The run is complete now: nothing is left to continue.
    const CliOutcome again = CliProcess::run(
        run.folder.path(), args({"--workspace", "ws", "--resume"}) + run.hosts(), kRunTimeoutMs);
    EXPECT_EQ(again.exitCode, 2);
    EXPECT_TRUE(again.err.contains(u"工作文件夹里没有未完成的采集"_s)) << again.err.toStdString();
}

// A resume record with a damaged part is refused with what is damaged: no job runs, and the
// record stays as it was for a look at it.
TEST(CliResume, ADamagedResumeRecordIsRefusedAndSaysWhatIsDamaged) {
    const struct {
        const char* name;
        const char* damage;
        QString reason;
    } cases[] = {
        {"source number", "UPDATE resumeRun SET source = 99", u"数据源编号 99 无效"_s},
        {"cities", "UPDATE resumeRun SET cities = '[\"广州'", u"城市列表无法读取"_s},
        {"keywords not texts", "UPDATE resumeRun SET keywords = '[1,2]'", u"关键词列表无法读取"_s},
        {"a job without its city", "UPDATE runJob SET city = '' WHERE number = 2",
         u"任务 3 无法读取：@@@@@@酒店"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SimulatorRun run;
        ASSERT_TRUE(run.ready()) << run.sim.errorString().toStdString();
        ASSERT_TRUE(QDir().mkpath(run.path(u"ws"_s)));
        const QString database = run.path(u"ws/dwz.db"_s);
        StoredRun stored;
        stored.sourceNumber = 7;
        stored.cityMemo = u"广州市"_s;
        stored.keywordMemo = u"餐饮\n超市\n酒店"_s;
        stored.cities = {u"广州市"_s};
        stored.keywords = {u"餐饮"_s, u"超市"_s, u"酒店"_s};
        RunStore(database).saveRun(stored, runJobsOf({u"广州市@@@@@@餐饮"_s, u"广州市@@@@@@超市"_s,
                                                   u"广州市@@@@@@酒店"_s}));
        {
            SqliteConnection db(database);
            db.exec(QString::fromUtf8(c.damage));
        }
        const CliOutcome outcome = CliProcess::run(
            run.folder.path(), args({"--workspace", "ws", "--resume", "--out", "x.csv"}) + run.hosts(),
            kRunTimeoutMs);
        ASSERT_TRUE(outcome.finished);
        EXPECT_EQ(outcome.exitCode, 2) << outcome.err.toStdString();
        EXPECT_TRUE(outcome.err.contains(u"上次采集的记录已损坏（"_s + c.reason + u"），无法继续"_s))
            << outcome.err.toStdString();
        EXPECT_FALSE(outcome.err.contains(u"继续上次的采集"_s));
        EXPECT_TRUE(run.sim.requests().isEmpty()) << "no job ran";
        SqliteConnection db(database);
        SqliteStatement jobs = db.prepare(u"SELECT count(*) FROM runJob WHERE finished = 0"_s);
        ASSERT_TRUE(jobs.step());
        EXPECT_EQ(jobs.columnInt64(0), 3) << "the record is left as it was";
    }
}

// A run that splits areas, from the tool: every place of a clustered city is exported once,
// except in the areas the tool names as reaching the cap.
TEST(CliCollect, SplitAreasExportEveryPlaceOnceAndNameTheAreasAtTheCap) {
    // The page-driven source waits for its start page and its page answers at a slower pace.
    const struct {
        const char* source;
        const char* pace;
    } cases[] = {{"tencent", "0.01"}, {"tianditu", "0.01"}, {"amap", "0.05"}};
    for (const auto& c : cases) {
        MapSim sim(u"none"_s, u"coverage"_s);
        QTemporaryDir folder;
        ASSERT_TRUE(sim.isRunning() && sim.writeHostsIni(folder.path()))
            << sim.errorString().toStdString();
        CliProcess process(folder.path());
        process.setEnvironmentValue(u"DOZEVEVAZA_TEST_PACE"_s, QString::fromLatin1(c.pace));
        process.start(args({"--source", c.source, "--city", "厦门市", "--keyword", "餐饮",
                            "--split-areas", "--key", "TESTKEY-0123456789", "--out", "x.csv"}) +
                      QStringList{u"--hosts"_s, folder.filePath(u"app/hosts.ini"_s)});
        const CliOutcome outcome = process.finish(kRunTimeoutMs);
        ASSERT_TRUE(outcome.finished) << c.source;
        EXPECT_EQ(outcome.exitCode, 0) << c.source << outcome.err.toStdString();
        EXPECT_TRUE(outcome.err.contains(u"已完成，搜索了 "_s)) << c.source << outcome.err.toStdString();

        const QString csv = fileText(folder.filePath(u"x.csv"_s));
        const std::optional<QJsonArray> places = sim.places(u"厦门市"_s, u"餐饮"_s);
        ASSERT_TRUE(places && places->size() == 2400);
        int missing = 0;
        for (const QJsonValue& place : *places) {
            const int times = int(csv.count(place[u"tel"].toString()));
            EXPECT_LE(times, 1) << c.source << place[u"name"].toString().toStdString();
            missing += times == 0;
        }
        // The places the simulator holds beyond the cap of a block the tool names.
        EXPECT_EQ(missing > 0, outcome.err.contains(u"区域达到上限：厦门市 餐饮"_s))
            << c.source << ": " << missing << " missing; " << outcome.err.toStdString();
    }
}

namespace {

const char* const kKeyA = "KAAAA-11111-AAAA1";
const char* const kKeyB = "KBBBB-22222-BBBB2";
const char* const kKeyC = "KCCCC-33333-CCCC3";

// The keys of the place-search requests the simulator received, in order.
QStringList keysAsked(const MapSim& sim) {
    static const QRegularExpression key(u"^/ws/place/v1/search\\?.*&key=([^&]*)&"_s);
    QStringList keys;
    for (const QString& request : sim.requests())
        if (const QRegularExpressionMatch m = key.match(request); m.hasMatch())
            keys << m.captured(1);
    return keys;
}

// The tool with the given keys on the given Beijing day.
CliOutcome runWithKeys(const SimulatorRun& run, const QStringList& keys, const QStringList& more,
                       const QString& day = u"2026-12-14"_s) {
    QStringList arguments;
    for (const QString& key : keys)
        arguments << u"--key"_s << key;
    CliProcess process(run.folder.path());
    process.setEnvironmentValue(u"DOZEVEVAZA_TEST_DATE"_s, day);
    process.start(arguments + more + run.hosts());
    return process.finish(kRunTimeoutMs);
}

} // namespace

// Requests go to the keys in turn; the one whose quota runs out mid-run is left for the others,
// and every place is collected once. Output names a key by its ends only.
TEST(CliCollect, SeveralKeysShareTheRunAndASpentOneIsLeftOut) {
    SimulatorRun run;
    ASSERT_TRUE(run.ready()) << run.sim.errorString().toStdString();
    ASSERT_TRUE(run.sim.setKeyLimits(QString::fromLatin1(kKeyB), u"quota=1"_s));
    const CliOutcome outcome =
        runWithKeys(run, args({kKeyA, kKeyB, kKeyC}),
                    args({"--source", "tencent", "--city", "许昌市", "--keyword", "超市", "--out",
                          "x.csv"}));
    ASSERT_TRUE(outcome.finished);
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err.toStdString();

    const QStringList asked = keysAsked(run.sim);
    EXPECT_EQ(asked.mid(0, 3), args({kKeyA, kKeyB, kKeyC})) << "round robin";
    EXPECT_EQ(asked.count(QString::fromLatin1(kKeyB)), 2) << "one answer, then the quota";
    EXPECT_GT(asked.lastIndexOf(QString::fromLatin1(kKeyA)),
              asked.lastIndexOf(QString::fromLatin1(kKeyB)));
    EXPECT_TRUE(outcome.err.contains(u"密钥 KB…B2 今日额度已用完"_s))
        << outcome.err.toStdString();
    for (const char* key : {kKeyA, kKeyB, kKeyC})
        EXPECT_FALSE(outcome.err.contains(QString::fromLatin1(key)) ||
                     outcome.out.contains(QString::fromLatin1(key)));

    const QStringList rows = fileText(run.path(u"x.csv"_s)).split(u"\r\n"_s, Qt::SkipEmptyParts);
    EXPECT_EQ(rows.size(), 1 + 23) << "the header line, then each shop once";
    for (int n = 1; n <= 23; ++n)
        EXPECT_EQ(fileText(run.path(u"x.csv"_s)).count(XuchangShop(n).title), 1) << n;
}

// Every key spent: the run stops with the job in hand and the later ones left, exports what
// came and ends with its own code. The same day a continuation does not try the keys again; the
// next day it finishes, and the export equals that of a run that was never cut off.
TEST(CliResume, RunStoppedBySpentKeysIsFinishedTheNextDay) {
    SimulatorRun run;
    ASSERT_TRUE(run.ready()) << run.sim.errorString().toStdString();
    const QStringList keys = args({kKeyA, kKeyB});
    const QStringList jobs = args(
        {"--source", "tencent", "--city", "许昌市", "--keyword", "超市", "--no-county-level"});
    // The run without a cut, with a key of its own, so the simulator's counts of the others
    // start with the cut run.
    const CliOutcome whole =
        runWithKeys(run, args({kKeyC}), jobs + args({"--workspace", "whole", "--out", "whole.csv"}));
    ASSERT_EQ(whole.exitCode, 0) << whole.err.toStdString();

    // The city's first page answers, its second finds both keys spent.
    ASSERT_TRUE(run.sim.setKeyLimits(QString::fromLatin1(kKeyA), u"quota=1"_s));
    ASSERT_TRUE(run.sim.setKeyLimits(QString::fromLatin1(kKeyB), u"quota=0"_s));
    run.sim.clearRequests();
    const CliOutcome stopped =
        runWithKeys(run, keys, jobs + args({"--workspace", "ws", "--out", "partial.csv"}));
    ASSERT_TRUE(stopped.finished);
    EXPECT_EQ(stopped.exitCode, 4) << stopped.err.toStdString();
    EXPECT_TRUE(stopped.err.contains(
        u"所有密钥今日额度已用完，已停止：完成 0 个任务，还有 3 个没有完成"_s))
        << stopped.err.toStdString();
    EXPECT_EQ(keysAsked(run.sim), args({kKeyA, kKeyB, kKeyA}));
    const QString partial = fileText(run.path(u"partial.csv"_s));
    EXPECT_TRUE(partial.contains(XuchangShop(1).title)) << "the first page is exported";
    EXPECT_NE(partial, fileText(run.path(u"whole.csv"_s)));
    const std::optional<StoredRun> left = RunStore(run.path(u"ws/dwz.db"_s)).unfinishedRun();
    ASSERT_TRUE(left.has_value());
    EXPECT_EQ(left->unfinished.size(), 3) << "the job in hand is among them";

    // The next day the keys have quota again.
    ASSERT_TRUE(run.sim.setDate(QDate(2026, 12, 15)));
    ASSERT_TRUE(run.sim.setKeyLimits(QString::fromLatin1(kKeyB), u"quota=10"_s));
    run.sim.clearRequests();
    const QStringList resume = args({"--workspace", "ws", "--resume", "--out", "resumed.csv"});
    const CliOutcome sameDay = runWithKeys(run, keys, resume);
    EXPECT_EQ(sameDay.exitCode, 4) << sameDay.err.toStdString();
    EXPECT_TRUE(keysAsked(run.sim).isEmpty()) << "keys spent today are not asked again";

    const CliOutcome nextDay = runWithKeys(run, keys, resume, u"2026-12-15"_s);
    ASSERT_TRUE(nextDay.finished);
    EXPECT_EQ(nextDay.exitCode, 0) << nextDay.err.toStdString();
    EXPECT_EQ(fileText(run.path(u"resumed.csv"_s)), fileText(run.path(u"whole.csv"_s)));
}
