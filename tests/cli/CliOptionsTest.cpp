/*
 * Tests of the tool's command-line parser. Each case builds an argument list, puts the program
 * name in front of it and parses it against a fixed current folder. The parse either yields Run
 * options, a Refused outcome with a message in Chinese, or Help text. Accepted cases are checked
 * by turning the whole CliOptions into one text with describe(), so a single comparison covers
 * every field. The help tests also check the text's layout column by column as a terminal would
 * show it.
 */
#include "cli/CliOptions.h"
#include "common/TextHelpers.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// The folder given to the parser as the current one. Relative --out, --hosts and --workspace
// values are resolved against it, e.g. "sim/hosts.ini" becomes /home/user/work/sim/hosts.ini.
const QString kHere = u"/home/user/work"_s;

CliParseResult parse(const QStringList& arguments) {
    // The list starts with the program's name, as a real command line does, and the test options
    // follow it.
    return parseCliArguments(QStringList{u"dozevevaza-cli"_s} + arguments, kHere);
}

// Every field in one text, so a failing row shows the whole difference at once.
QString describe(const CliOptions& o) {
    // Each QString::arg call fills the lowest-numbered markers still left, and the calls with
    // several arguments fill that many markers at once. The call order must therefore follow %1 to
    // %23 exactly. Enums are cast to int, and text fields sit inside «» so leading or trailing
    // blanks show, e.g. « K-1 ».
    return u"source=%1 cities=[%2] keywords=[%3] county=%4 noLandline=%5 noContactDropped=%6 "
           "exTitle=«%7» exAddr=«%8» dedup=%9 key=«%10» hosts=«%11» out=«%12» format=%13 "
           "rows=%14 prefix=«%15» dry=%16 workspace=«%17» resume=%18 split=%19 shared=%20«%21» "
           "from=«%22» lease=%23"_s.arg(int(o.source))
               .arg(o.cities.join(u'|'), o.keywords.join(u'|'))
               .arg(o.countyLevel)
               .arg(o.dropLandline)
               .arg(o.dropNoContact)
               .arg(o.excludeTitle, o.excludeAddress)
               .arg(int(o.dedupMode))
               .arg(o.keys.join(u'|'), o.hostsFile, o.outFile)
               .arg(int(o.exportOptions.format))
               .arg(o.exportOptions.rowsPerFile)
               .arg(o.exportOptions.titlePrefix)
               .arg(o.dryRun)
               .arg(o.workspace)
               .arg(o.resume)
               .arg(o.splitAreas)
               .arg(int(o.sharedRole))
               .arg(o.sharedAddress, o.exportFrom)
               .arg(o.leaseSeconds);
}

} // namespace

TEST(CliOptions, AcceptedCommandLines) {
    // Each row's lambda edits a default CliOptions whose source is already SourceId::Tianditu, so
    // a row lists only the fields it changes. The resume, status, worker and export-from rows give
    // no --source, and their parsed source is SourceId::Amap, so those rows set it back.
    struct Case {
        const char* name;
        QStringList arguments;
        std::function<void(CliOptions&)> expected; // applied to the defaults of a Tianditu run
    };
    const Case cases[] = {
        {"defaults", {u"--source"_s, u"tianditu"_s}, [](CliOptions&) {}},
        {"repeated boxes keep their order",
         {u"--source=tianditu"_s, u"--city"_s, u"广州市"_s, u"--keyword"_s, u"餐饮"_s, u"--city"_s,
          u" 北京 市 "_s, u"--keyword"_s, u"酒店"_s},
         [](CliOptions& o) {
             // Cities and keywords keep the order they were given in and are stored as typed,
             // inner and outer blanks included.
             o.cities = {u"广州市"_s, u" 北京 市 "_s};
             o.keywords = {u"餐饮"_s, u"酒店"_s};
         }},
        {"the three check boxes",
         {u"--source"_s, u"tianditu"_s, u"--no-county-level"_s, u"--no-landline"_s,
          u"--keep-no-contact"_s},
         [](CliOptions& o) {
             // Each of the three switches turns one field to the value the row shows; none of them
             // takes a value.
             o.countyLevel = false;
             o.dropLandline = true;
             o.dropNoContact = false;
         }},
        {"areas split for a source that searches areas",
         {u"--source"_s, u"tencent"_s, u"--split-areas"_s},
         [](CliOptions& o) {
             // SourceId::Tencent is one of the sources that may split areas; the refused cases
             // show the full list and the message for any other source.
             o.source = SourceId::Tencent;
             o.splitAreas = true;
         }},
        {"filters, keys in their order and phone de-duplication",
         {u"--source"_s, u"tianditu"_s, u"--exclude-title"_s, u"分店 \"a b\",c"_s,
          u"--exclude-address"_s, u"地下"_s, u"--dedup"_s, u"phone"_s, u"--key"_s, u" K-1 "_s,
          u"--key"_s, u"K-2"_s},
         [](CliOptions& o) {
             // The title filter is kept verbatim as one string, quotes, blanks and commas
             // included.
             o.excludeTitle = u"分店 \"a b\",c"_s;
             o.excludeAddress = u"地下"_s;
             // The row that names title changes no field, so title is the default de-duplication
             // mode.
             o.dedupMode = AppSettings::DedupMode::Phone;
             // Keys keep their order and their blanks. By contrast, --rows-per-file, --lease and
             // --shared values are trimmed.
             o.keys = {u" K-1 "_s, u"K-2"_s};
         }},
        {"title de-duplication named",
         {u"--source"_s, u"tianditu"_s, u"--dedup"_s, u"title"_s},
         [](CliOptions&) {}},
        {"relative files resolved in the current folder, format from the extension",
         {u"--source"_s, u"tianditu"_s, u"--out"_s, u"../out/客户.CSV"_s, u"--hosts"_s,
          u"sim/hosts.ini"_s, u"--rows-per-file"_s, u" 500 "_s, u"--title-prefix"_s, u"【A】"_s},
         [](CliOptions& o) {
             // "../out/客户.CSV" resolved in /home/user/work gives /home/user/out/客户.CSV. The
             // extension is matched regardless of case, so .CSV picks Csv, and " 500 " is trimmed
             // before it is read as 500.
             o.outFile = u"/home/user/out/客户.CSV"_s;
             o.exportOptions.format = ExportFormat::Csv;
             o.hostsFile = u"/home/user/work/sim/hosts.ini"_s;
             o.exportOptions.rowsPerFile = 500;
             o.exportOptions.titlePrefix = u"【A】"_s;
         }},
        {"absolute output, vCard",
         {u"--source"_s, u"tianditu"_s, u"--out"_s, u"/tmp/x.vcf"_s},
         [](CliOptions& o) {
             // An absolute path is kept as given, and .vcf selects the vCard format.
             o.outFile = u"/tmp/x.vcf"_s;
             o.exportOptions.format = ExportFormat::VCard;
         }},
        {"mobile numbers text",
         {u"--source"_s, u"tianditu"_s, u"--out"_s, u"m.txt"_s},
         [](CliOptions& o) {
             // The .xlsx row further down changes no format, so Excel is the default. A .txt file
             // selects the mobile-number text format.
             o.outFile = u"/home/user/work/m.txt"_s;
             o.exportOptions.format = ExportFormat::MobileTxt;
         }},
        {"excel",
         {u"--source"_s, u"tianditu"_s, u"--out"_s, u"a.xlsx"_s},
         [](CliOptions& o) { o.outFile = u"/home/user/work/a.xlsx"_s; }},
        {"dry run",
         {u"--dry-run"_s, u"--source"_s, u"tianditu"_s},
         [](CliOptions& o) { o.dryRun = true; }},
        {"kept workspace",
         {u"--source"_s, u"tianditu"_s, u"--workspace"_s, u"runs/a"_s},
         [](CliOptions& o) { o.workspace = u"/home/user/work/runs/a"_s; }},
        {"resume takes the run from the workspace; key, hosts and export are given again",
         {u"--resume"_s, u"--workspace"_s, u"/tmp/ws"_s, u"--key"_s, u"K"_s, u"--out"_s,
          u"a.csv"_s},
         [](CliOptions& o) {
             // With --resume, the source, cities, keywords and filters come from the workspace, so
             // none is parsed here. Keys and the export file may still be given.
             o.source = SourceId::Amap;
             o.workspace = u"/tmp/ws"_s;
             o.resume = true;
             o.keys = {u"K"_s};
             o.outFile = u"/home/user/work/a.csv"_s;
             o.exportOptions.format = ExportFormat::Csv;
         }},
        {"a plan for a shared collection takes the run's options",
         {u"--shared"_s, u" postgresql://dvz@db:5432/c "_s, u"--plan"_s, u"--source"_s,
          u"tianditu"_s, u"--city"_s, u"广州市"_s},
         [](CliOptions& o) {
             // The --shared address is trimmed of its surrounding blanks. A plan role takes the
             // run's options just like a plain run.
             o.sharedRole = CliOptions::SharedRole::Plan;
             o.sharedAddress = u"postgresql://dvz@db:5432/c"_s;
             o.cities = {u"广州市"_s};
         }},
        {"the status of a shared collection needs no source",
         {u"--shared"_s, u"postgresql://db/c"_s, u"--status"_s},
         [](CliOptions& o) {
             // The status role needs no --source and takes no run options.
             o.source = SourceId::Amap;
             o.sharedRole = CliOptions::SharedRole::Status;
             o.sharedAddress = u"postgresql://db/c"_s;
         }},
        {"a worker with its own keys, service addresses and lease",
         {u"--shared"_s, u"postgresql://db/c"_s, u"--work"_s, u"--key"_s, u"K-1"_s, u"--hosts"_s,
          u"h.ini"_s, u"--lease"_s, u" 20 "_s},
         [](CliOptions& o) {
             // A worker may bring its own keys and service addresses. The hosts file is resolved
             // against the current folder, and " 20 " is trimmed to a 20-second lease.
             o.source = SourceId::Amap;
             o.sharedRole = CliOptions::SharedRole::Work;
             o.sharedAddress = u"postgresql://db/c"_s;
             o.keys = {u"K-1"_s};
             o.hostsFile = u"/home/user/work/h.ini"_s;
             o.leaseSeconds = 20;
         }},
        {"export from a shared collection keeps the address as it is",
         {u"--export-from"_s, u"postgres://db/c"_s, u"--out"_s, u"a.csv"_s},
         [](CliOptions& o) {
             // The --export-from value is not resolved as a path under the current folder, unlike
             // --out.
             o.source = SourceId::Amap;
             o.exportFrom = u"postgres://db/c"_s;
             o.outFile = u"/home/user/work/a.csv"_s;
             o.exportOptions.format = ExportFormat::Csv;
         }},
    };
    for (const Case& c : cases) {
        // ASSERT stops the whole test at the first row that is not accepted and prints the
        // parser's refusal message with the row name.
        const CliParseResult result = parse(c.arguments);
        ASSERT_EQ(result.outcome, CliParseResult::Outcome::Run)
            << c.name << ": " << result.message.toStdString();
        // A fresh default object per row, so the changes from one row never reach the next.
        CliOptions expected;
        expected.source = SourceId::Tianditu;
        c.expected(expected);
        EXPECT_EQ(describe(result.options), describe(expected)) << c.name;
    }
}

TEST(CliOptions, SourceNamesGiveTheSourceNumbers) {
    // The list's order matches the enum numbers: the name at index n-1 is source n, e.g. "tencent"
    // at index 4 gives 5.
    const QStringList names = cliSourceNames();
    ASSERT_EQ(names, (QStringList{u"amap"_s, u"360"_s, u"baidu"_s, u"sogou"_s, u"tencent"_s,
                                  u"mapbar"_s, u"tianditu"_s}));
    for (int number = 1; number <= 7; ++number) {
        const CliParseResult result = parse({u"--source"_s, names.at(number - 1)});
        EXPECT_EQ(int(result.options.source), number) << names.at(number - 1).toStdString();
    }
}

TEST(CliOptions, RefusedCommandLinesSayWhyInChinese) {
    struct Case {
        const char* name;
        QStringList arguments;
        QString message;
    };
    // The list of valid source names that is appended to both source refusals.
    const QString choices = u"（可选：amap|360|baidu|sogou|tencent|mapbar|tianditu）"_s;
    const QString rowsRefusal = u"每个文件的数据条数必须是大于0的整数，请重新输入"_s;
    // Each refusal is checked by exact text, so any change in wording or punctuation fails the
    // row.
    const Case cases[] = {
        {"no source", {u"--city"_s, u"广州市"_s}, u"缺少必填的选项 --source"_s + choices},
        {"unknown source", {u"--source"_s, u"google"_s}, u"不支持的数据源：google"_s + choices},
        {"source names are exact",
         {u"--source"_s, u"Tianditu"_s},
         u"不支持的数据源：Tianditu"_s + choices},
        {"source twice",
         {u"--source"_s, u"tencent"_s, u"--source"_s, u"tianditu"_s},
         u"选项 --source 只能指定一次"_s},
        {"unknown option",
         {u"--source"_s, u"tianditu"_s, u"--cities"_s, u"x"_s},
         u"未知的选项：--cities"_s},
        {"value missing at the end",
         {u"--source"_s, u"tianditu"_s, u"--keyword"_s},
         u"选项 --keyword 缺少取值"_s},
        {"value given to a switch",
         {u"--source"_s, u"tianditu"_s, u"--dry-run=yes"_s},
         u"选项 --dry-run 不接受取值"_s},
        {"stray argument", {u"--source"_s, u"tianditu"_s, u"广州市"_s}, u"多余的参数：广州市"_s},
        {"unknown de-duplication",
         {u"--source"_s, u"tianditu"_s, u"--dedup"_s, u"address"_s},
         u"去重方式只能是 title 或 phone：address"_s},
        {"zero rows per file",
         {u"--source"_s, u"tianditu"_s, u"--rows-per-file"_s, u"0"_s},
         rowsRefusal},
        {"rows per file not a number",
         {u"--source"_s, u"tianditu"_s, u"--rows-per-file"_s, u"1e3"_s},
         rowsRefusal},
        {"empty rows per file", {u"--source"_s, u"tianditu"_s, u"--rows-per-file="_s}, rowsRefusal},
        {"areas split for a source that cannot search them",
         {u"--source"_s, u"baidu"_s, u"--split-areas"_s},
         u"数据源 baidu 不能按区域搜索，不支持 --split-areas（支持的数据源：amap|tencent|tianditu）"_s},
        {"unknown export format",
         {u"--source"_s, u"tianditu"_s, u"--out"_s, u"a.pdf"_s},
         u"导出文件的扩展名必须是 .xlsx、.csv、.vcf 或 .txt：/home/user/work/a.pdf"_s},
        {"export file without extension",
         {u"--source"_s, u"tianditu"_s, u"--out"_s, u"a"_s},
         u"导出文件的扩展名必须是 .xlsx、.csv、.vcf 或 .txt：/home/user/work/a"_s},
        {"empty export file",
         {u"--source"_s, u"tianditu"_s, u"--out="_s},
         u"选项 --out 缺少文件名"_s},
        {"empty hosts file",
         {u"--source"_s, u"tianditu"_s, u"--hosts="_s},
         u"选项 --hosts 缺少文件名"_s},
        {"empty workspace",
         {u"--source"_s, u"tianditu"_s, u"--workspace="_s},
         u"选项 --workspace 缺少文件夹名"_s},
        {"resume without a workspace", {u"--resume"_s}, u"--resume 需要同时指定 --workspace"_s},
        {"resume with inputs of its own",
         {u"--resume"_s, u"--workspace"_s, u"ws"_s, u"--city"_s, u"广州市"_s},
         u"--resume 继续上次的采集，数据源、城市、关键词和过滤条件取自上次，不能再指定 --city"_s},
        {"resume with a filter of its own",
         {u"--resume"_s, u"--workspace"_s, u"ws"_s, u"--no-landline"_s},
         u"--resume 继续上次的采集，数据源、城市、关键词和过滤条件取自上次，不能再指定 "
         "--no-landline"_s},
        {"export of a kept database with a workspace",
         {u"--export-from"_s, u"dwz.db"_s, u"--out"_s, u"a.csv"_s, u"--workspace"_s, u"ws"_s},
         u"--export-from 不能和 --workspace 或 --resume 一起使用"_s},
        {"a role without the shared collection", {u"--status"_s},
         u"--plan、--work 和 --status 需要同时指定 --shared"_s},
        {"a shared collection without a role", {u"--shared"_s, u"postgresql://db/c"_s},
         u"--shared 需要同时指定 --plan、--work 或 --status 其中之一"_s},
        {"both roles at once",
         {u"--shared"_s, u"postgresql://db/c"_s, u"--plan"_s, u"--work"_s},
         u"--shared 需要同时指定 --plan、--work 或 --status 其中之一"_s},
        {"a worker takes the run from the plan",
         {u"--shared"_s, u"postgresql://db/c"_s, u"--work"_s, u"--source"_s, u"tencent"_s},
         u"--work 按共享采集计划采集，数据源、城市、关键词和过滤条件取自计划，不能再指定 --source"_s},
        {"a lease for a plan", {u"--shared"_s, u"postgresql://db/c"_s, u"--status"_s, u"--lease"_s,
          u"30"_s},
         u"--lease 只能和 --work 一起使用"_s},
        {"a lease of no time",
         {u"--shared"_s, u"postgresql://db/c"_s, u"--work"_s, u"--lease"_s, u"0.5"_s},
         u"--lease 必须是 1 到 3600 之间的秒数"_s},
        {"a plan exports nothing",
         {u"--shared"_s, u"postgresql://db/c"_s, u"--plan"_s, u"--source"_s, u"tianditu"_s,
          u"--out"_s, u"a.csv"_s},
         u"--shared 不能和 --out 一起使用"_s},
        {"the status with a run option",
         {u"--shared"_s, u"postgresql://db/c"_s, u"--status"_s, u"--city"_s, u"广州市"_s},
         u"--status 只显示共享采集的进度，不能再指定 --city"_s},
        {"a shared collection without its address", {u"--shared"_s, u" "_s, u"--status"_s},
         u"选项 --shared 缺少地址"_s},
    };
    for (const Case& c : cases) {
        const CliParseResult result = parse(c.arguments);
        // EXPECT rather than ASSERT, so every row runs and all mismatches are reported together.
        EXPECT_EQ(result.outcome, CliParseResult::Outcome::Refused) << c.name;
        EXPECT_EQ(result.message, c.message) << c.name;
    }
}

TEST(CliOptions, HelpListsEveryOption) {
    // Only these seventeen options are checked for in the help; the shared-collection options are
    // not in the list.
    const CliParseResult result = parse({u"--help"_s});
    ASSERT_EQ(result.outcome, CliParseResult::Outcome::Help);
    for (const char* option :
         {"--source", "--city", "--keyword", "--no-county-level", "--no-landline",
          "--keep-no-contact", "--exclude-title", "--exclude-address", "--dedup", "--key",
          "--hosts", "--out", "--rows-per-file", "--title-prefix", "--dry-run", "--workspace",
          "--resume"})
        EXPECT_TRUE(result.message.contains(QString::fromUtf8(option))) << option;
}

// The help is read on a terminal, where a Chinese character takes two columns: every
// description starts at one column, wrapped lines continue under it, and no line runs past 80.
TEST(CliOptions, HelpColumnsLineUpOnATerminal) {
    // The short form -h gives the same Help outcome.
    const CliParseResult result = parse({u"-h"_s});
    ASSERT_EQ(result.outcome, CliParseResult::Outcome::Help);
    const QStringList lines = result.message.split(u'\n');
    EXPECT_EQ(lines.constFirst(), u"用法：dozevevaza-cli [选项]"_s);
    ASSERT_TRUE(lines.contains(u"选项："_s));
    QList<int> columns;
    int continued = 0;
    for (const QString& line : lines) {
        EXPECT_LE(displayWidth(line), 80) << qPrintable(line);
        EXPECT_FALSE(line.endsWith(u' ')) << qPrintable(line);
        // An option line starts with two blanks and a dash. Its description begins after the first
        // run of two or more blanks found from position 2. The column is the display width of
        // everything before it, since Chinese text in the option part takes two columns each.
        if (line.startsWith(u"  -"_s)) {
            const qsizetype gap = line.indexOf(u"  "_s, 2);
            // indexOf returns -1 when no double blank is found, so a line without a gap fails here
            // instead of being measured.
            ASSERT_GT(gap, 0) << qPrintable(line);
            qsizetype text = gap;
            while (line[text] == u' ')
                ++text;
            columns << displayWidth(QStringView(line).left(text));
        } else if (line.startsWith(u"    "_s)) {
            ++continued;
            qsizetype text = 0;
            while (line[text] == u' ')
                ++text;
            columns << int(text);
            // A wrapped line must not begin with closing punctuation, which belongs at the end of
            // the line before it.
            EXPECT_FALSE(QStringLiteral("，。；：）").contains(line[text])) << qPrintable(line);
        }
    }
    // At least 22 measured lines, and all must start their text at the same column as the first
    // one.
    ASSERT_GE(columns.size(), 22);
    EXPECT_GT(continued, 0) << "the long descriptions wrap";
    for (const int column : columns)
        EXPECT_EQ(column, columns.constFirst());
}
