/*
 * Turns the tool's argument list into a CliParseResult: one option table feeds both the parser and
 * the Chinese help text, and after parsing the code checks update mode first, then the shared
 * role, then the run options. A rule that a combination breaks throws a Refusal carrying the
 * user's message; parseCliArguments catches it and returns that message with the outcome left at
 * its default. Paths are made absolute against the given current folder, and once-only options are
 * checked for repeats wherever they are read.
 */
#include "cli/CliOptions.h"

#include "cli/HelpTable.h"
#include "store/SharedAddress.h"

#include "export/ExportError.h"
#include "export/RowsPerFile.h"
#include "sources/SourceCatalog.h"
#include "sources/SourceRegistry.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Options that take a value and may be given only once.
const QStringList kSingleValueOptions = {
    u"source"_s,       u"exclude-title"_s, u"exclude-address"_s,
    u"dedup"_s,        u"hosts"_s,
    u"out"_s,          u"rows-per-file"_s, u"title-prefix"_s,
    u"check-update"_s, u"update"_s,        u"program-folder"_s,
    u"export-from"_s,  u"workspace"_s,      u"shared"_s,
    u"lease"_s};

// What a continued run takes from its workspace instead of the command line.
const QStringList kRunInputOptions = {u"source"_s,        u"city"_s,
                                      u"keyword"_s,       u"no-county-level"_s,
                                      u"no-landline"_s,   u"keep-no-contact"_s,
                                      u"exclude-title"_s, u"exclude-address"_s,
                                      u"dedup"_s,         u"split-areas"_s};

// Thrown by the checks below and caught only in parseCliArguments, whose result then carries just
// this message.
struct Refusal {
    QString message;
};

// One option of the tool: its names, the placeholder of its value (empty for a switch) and what
// it does. The parser and the help text both read this table.
struct OptionRow {
    // Every name accepted for the option; one-letter names get a single dash in the help.
    QStringList names;
    // An empty placeholder makes the option a switch for QCommandLineParser.
    QString valueName;
    QString description;
};

// Built once on first use; the row order is also the order of the help text.
const QList<OptionRow>& optionRows() {
    static const QList<OptionRow> rows = {
        {{u"h"_s, u"help"_s}, {}, u"显示本帮助，然后退出"_s},
        {{u"source"_s},
         u"名称"_s,
         u"数据源（必填）：amap|360|baidu|sogou|tencent|mapbar|tianditu"_s},
        {{u"city"_s}, u"城市"_s, u"城市，可重复；每个是城市框里的一行"_s},
        {{u"keyword"_s}, u"关键词"_s, u"行业关键词，可重复；每个是关键词框里的一行"_s},
        {{u"no-county-level"_s}, {}, u"不采集到县级（只展开市辖区）"_s},
        {{u"split-areas"_s},
         {},
         u"按区域细分，采集完整（请求更多）：每个城市按它的范围搜索，结果超过服务上限的区域分成四块再搜"
         "（amap、tencent、tianditu）"_s},
        {{u"no-landline"_s}, {}, u"不要座机"_s},
        {{u"keep-no-contact"_s}, {}, u"保留没有联系方式的数据"_s},
        {{u"exclude-title"_s}, u"文字"_s, u"标题排除词"_s},
        {{u"exclude-address"_s}, u"文字"_s, u"地址排除词"_s},
        {{u"dedup"_s}, u"方式"_s, u"去重方式：title 或 phone（默认 title）"_s},
        {{u"key"_s}, u"KEY"_s, u"腾讯地图 key，可重复；轮流使用，额度用完的换下一个"_s},
        {{u"hosts"_s}, u"文件"_s, u"服务地址文件（格式同 app/hosts.ini）"_s},
        {{u"out"_s}, u"文件"_s, u"导出文件，格式按扩展名：.xlsx .csv .vcf .txt"_s},
        {{u"rows-per-file"_s}, u"N"_s, u"每个文件的数据条数（默认 20000）"_s},
        {{u"title-prefix"_s}, u"文字"_s, u"标题加个前缀"_s},
        {{u"dry-run"_s}, {}, u"只列出当前任务和排队的全部任务，每行一个，然后退出"_s},
        {{u"check-update"_s},
         u"URL"_s,
         u"检查该地址的升级信息（UpdateInfo.xml）是否有新版本，然后退出"_s},
        {{u"update"_s}, u"URL"_s, u"按该地址的升级信息升级程序文件，然后退出"_s},
        {{u"program-folder"_s},
         u"文件夹"_s,
         u"--update 升级的程序文件夹（默认：已安装程序的文件夹）"_s},
        {{u"export-from"_s},
         u"文件"_s,
         u"不采集，把导出失败时保留的数据库（dwz.db）或共享采集（postgresql:// 地址）再次导出到 --out"_s},
        {{u"workspace"_s},
         u"文件夹"_s,
         u"工作文件夹：采集的文件（dwz.db 等）保存在这里，下次调用仍可使用（默认：用完即删的临时文件夹）"_s},
        {{u"resume"_s},
         {},
         u"继续工作文件夹里上次没有完成的采集（需同时指定 --workspace）：数据源、城市、关键词和"
         "过滤条件都取自上次，只执行没有完成的任务，已采集的数据保留并继续去重"_s},
        {{u"shared"_s},
         u"URL"_s,
         u"共享采集的数据库地址，如 postgresql://用户@服务器:5432/数据库（密码取自 PGPASSWORD "
         "或密码文件，不要写在地址里）；和 --plan、--work 或 --status 一起使用"_s},
        {{u"plan"_s},
         {},
         u"和 --shared 一起：保存采集计划并建立它的任务（数据源、城市、关键词和过滤条件同普通采集）；"
         "再次指定同一计划不会重复建立任务"_s},
        {{u"work"_s},
         {},
         u"和 --shared 一起：本机参加共享采集，逐个领取任务采集（可指定本机的 --key 和 --hosts），"
         "数据保存到共享数据库；没有等待的任务时退出"_s},
        {{u"lease"_s},
         u"秒"_s,
         u"和 --work 一起：领取的任务保留给本机的时间，采集中自动续期（默认 60）；本机中断后，"
         "任务在这段时间之后交给别的机器"_s},
        {{u"status"_s}, {}, u"和 --shared 一起：显示共享采集的任务和数据数量，然后退出"_s},
    };
    return rows;
}

void addOptions(QCommandLineParser& parser) {
    for (const OptionRow& option : optionRows())
        parser.addOption(QCommandLineOption(option.names, option.description, option.valueName));
}

// Written here rather than by QCommandLineParser, whose help is in English and lines its
// columns up by characters, not by the columns a Chinese character takes.
QString helpText() {
    HelpTable table(u"用法：dozevevaza-cli [选项]"_s,
                    u"按城市和行业关键词从地图数据源采集商家信息，并导出到文件。"_s);
    for (const OptionRow& option : optionRows()) {
        QStringList names;
        for (const QString& name : option.names)
            names << (name.size() == 1 ? u"-"_s : u"--"_s) + name;
        QString shown = names.join(u", "_s);
        if (!option.valueName.isEmpty())
            shown += u" <"_s + option.valueName + u'>';
        table.addRow(shown, option.description);
    }
    return table.text();
}

// The options that take a value: the once-only ones plus city, keyword and key, which may repeat.
bool isValueOption(const QString& name) {
    return kSingleValueOptions.contains(name) || name == u"city" || name == u"keyword" ||
           name == u"key";
}

// QCommandLineParser words its own errors in English; tell the user in the window's language.
QString parseFailure(const QCommandLineParser& parser, const QStringList& arguments) {
    // An unknown option is reported before any other error; only the first unknown name is shown,
    // after '--'.
    if (!parser.unknownOptionNames().isEmpty())
        return u"未知的选项：--"_s + parser.unknownOptionNames().constFirst();
    // A value option at the very end has nothing to take, e.g. a line ending in '--out' reports
    // --out as lacking its value.
    const QString last = arguments.constLast();
    if (last.startsWith(u"--"_s) && isValueOption(last.mid(2)))
        return u"选项 "_s + last + u" 缺少取值"_s;
    for (const QString& argument : arguments) {
        // For '--resume=1' equals is 8, so the name 'resume' is checked and refused as a switch;
        // 'equals > 2' needs at least one name character before '='.
        const qsizetype equals = argument.indexOf(u'=');
        if (argument.startsWith(u"--"_s) && equals > 2 &&
            !isValueOption(argument.mid(2, equals - 2)))
            return u"选项 "_s + argument.left(equals) + u" 不接受取值"_s;
    }
    // Any other case keeps the parser's own error text after the prefix.
    return u"命令行有误："_s + parser.errorText();
}

QString singleValue(const QCommandLineParser& parser, const QString& name) {
    const QStringList values = parser.values(name);
    // Repeats are refused, not resolved: '--out a --out b' throws instead of picking b.
    if (values.size() > 1)
        throw Refusal{u"选项 --"_s + name + u" 只能指定一次"_s};
    // An unset option reads as a null string, which callers treat as absent.
    return values.isEmpty() ? QString() : values.constFirst();
}

SourceId chosenSource(const QCommandLineParser& parser) {
    // The catalog's names, joined by '|', follow both refusals so the user sees the choices.
    const QString choices = u"（可选："_s + cliSourceNames().join(u'|') + u"）"_s;
    if (!parser.isSet(u"source"_s))
        throw Refusal{u"缺少必填的选项 --source"_s + choices};
    const QString name = singleValue(parser, u"source"_s);
    const std::optional<SourceId> id = SourceCatalog::fromName(name);
    // A name the catalog does not map is refused with the name as given.
    if (!id)
        throw Refusal{u"不支持的数据源："_s + name + choices};
    return *id;
}

QStringList areaSourceNames() {
    QStringList names;
    // Only sources whose traits say they search areas are listed; the list goes into the
    // --split-areas refusal.
    for (const SourceId id : SourceCatalog::all())
        if (SourceRegistry::traits(id).searchesAreas)
            names << SourceCatalog::name(id);
    return names;
}

AppSettings::DedupMode dedupMode(const QCommandLineParser& parser) {
    // Both an unset --dedup and 'title' give AllFields; only 'phone' changes the mode, and any
    // other word is refused.
    if (!parser.isSet(u"dedup"_s))
        return AppSettings::DedupMode::AllFields;
    const QString name = singleValue(parser, u"dedup"_s);
    if (name == u"title")
        return AppSettings::DedupMode::AllFields;
    if (name == u"phone")
        return AppSettings::DedupMode::Phone;
    throw Refusal{u"去重方式只能是 title 或 phone："_s + name};
}

int rowsPerFile(const QCommandLineParser& parser) {
    // Unset takes the default of a fresh ExportOptions.
    if (!parser.isSet(u"rows-per-file"_s))
        return ExportOptions().rowsPerFile;
    const QString text = singleValue(parser, u"rows-per-file"_s);
    // The dialog reads an emptied field as a default; on the command line it is a mistake.
    if (text.trimmed().isEmpty())
        throw Refusal{rowsPerFileRefusal()};
    try {
        // Any other text goes to parseRowsPerFile, whose ExportError message becomes the refusal's
        // text.
        return parseRowsPerFile(text);
    } catch (const ExportError& error) {
        throw Refusal{error.message()};
    }
}

ExportFormat formatOfFile(const QString& path) {
    // The file's last suffix, lowercased, picks the format: 'a.tar.xlsx' reads as 'xlsx', and a
    // name without a suffix matches nothing and is refused.
    const QString suffix = QFileInfo(path).suffix().toLower();
    for (ExportFormat format :
         {ExportFormat::Excel, ExportFormat::Csv, ExportFormat::VCard, ExportFormat::MobileTxt}) {
        if (suffix == exportFileSuffix(format))
            return format;
    }
    throw Refusal{u"导出文件的扩展名必须是 .xlsx、.csv、.vcf 或 .txt："_s + path};
}

QString absolutePath(const QString& path, const QString& currentFolder) {
    // Empty stays a null string so callers can tell a missing value; relative paths resolve
    // against currentFolder and '..' parts fold away, e.g. folder /w with '../o.csv' gives /o.csv.
    return path.isEmpty() ? QString() : QDir::cleanPath(QDir(currentFolder).absoluteFilePath(path));
}

// --shared URL with --plan (and the run's options), --work (with this machine's keys and
// service addresses) or --status (alone).
void readSharedRole(const QCommandLineParser& parser, CliOptions& options) {
    const bool plan = parser.isSet(u"plan"_s);
    const bool work = parser.isSet(u"work"_s);
    const bool status = parser.isSet(u"status"_s);
    // Without --shared the role stays None, yet the shared-only switches and --lease are still
    // refused.
    if (!parser.isSet(u"shared"_s)) {
        if (plan || work || status)
            throw Refusal{u"--plan、--work 和 --status 需要同时指定 --shared"_s};
        if (parser.isSet(u"lease"_s))
            throw Refusal{u"--lease 需要同时指定 --shared 和 --work"_s};
        return;
    }
    // Surrounding blanks are dropped, so an address of only blanks counts as missing.
    options.sharedAddress = singleValue(parser, u"shared"_s).trimmed();
    if (options.sharedAddress.isEmpty())
        throw Refusal{u"选项 --shared 缺少地址"_s};
    // Exactly one role: the sum is 0 when none is given and 2 or 3 when several are.
    if (int(plan) + int(work) + int(status) != 1)
        throw Refusal{u"--shared 需要同时指定 --plan、--work 或 --status 其中之一"_s};
    // A shared role cannot be combined with a local re-export, a workspace, a dry run or an output
    // file.
    for (const QString& name : {u"export-from"_s, u"workspace"_s, u"resume"_s, u"dry-run"_s,
                                u"out"_s})
        if (parser.isSet(name))
            throw Refusal{u"--shared 不能和 --"_s + name + u" 一起使用"_s};
    if (!work && parser.isSet(u"lease"_s))
        throw Refusal{u"--lease 只能和 --work 一起使用"_s};
    // Work and status take their inputs from the shared plan, so run options on the command line
    // are refused; only a plan reads them.
    if (status || work) {
        for (const QString& name : kRunInputOptions)
            if (parser.isSet(name))
                throw Refusal{(status ? u"--status 只显示共享采集的进度，不能再指定 --"_s
                                      : u"--work 按共享采集计划采集，数据源、城市、关键词和"
                                        "过滤条件取自计划，不能再指定 --"_s) +
                              name};
    }
    if (work && parser.isSet(u"lease"_s)) {
        bool number = false;
        const double seconds = singleValue(parser, u"lease"_s).trimmed().toDouble(&number);
        // The negated range test also refuses a NaN value, whose comparisons are all false;
        // fractions such as 1.5 pass.
        if (!number || !(seconds >= 1 && seconds <= 3600))
            throw Refusal{u"--lease 必须是 1 到 3600 之间的秒数"_s};
        options.leaseSeconds = seconds;
    }
    options.sharedRole = plan   ? CliOptions::SharedRole::Plan
                         : work ? CliOptions::SharedRole::Work
                                : CliOptions::SharedRole::Status;
}

CliOptions readOptions(const QCommandLineParser& parser, const QString& currentFolder) {
    // Any bare word, e.g. a city given without --city, is refused.
    if (!parser.positionalArguments().isEmpty())
        throw Refusal{u"多余的参数："_s + parser.positionalArguments().join(u' ')};
    CliOptions options;
    // Read first because the branches below depend on the chosen role.
    readSharedRole(parser, options);
    const QString exportFrom = singleValue(parser, u"export-from"_s);
    // A shared database address is kept as text, only trimmed; anything else is a file path made
    // absolute.
    options.exportFrom =
        SharedAddress::looksShared(exportFrom) ? exportFrom.trimmed()
                                               : absolutePath(exportFrom, currentFolder);
    options.workspace = absolutePath(singleValue(parser, u"workspace"_s), currentFolder);
    options.resume = parser.isSet(u"resume"_s);
    // An option given with an empty value, e.g. --workspace "", is refused instead of being taken
    // as absent.
    if (parser.isSet(u"workspace"_s) && options.workspace.isEmpty())
        throw Refusal{u"选项 --workspace 缺少文件夹名"_s};
    // Re-export, resume and new run exclude each other in this order; only a new run or a shared
    // plan demands --source, the others keep its default.
    if (parser.isSet(u"export-from"_s)) {
        if (options.exportFrom.isEmpty())
            throw Refusal{u"选项 --export-from 缺少文件名"_s};
        if (!parser.isSet(u"out"_s))
            throw Refusal{u"选项 --export-from 需要同时指定 --out"_s};
        if (parser.isSet(u"workspace"_s) || options.resume)
            throw Refusal{u"--export-from 不能和 --workspace 或 --resume 一起使用"_s};
    } else if (options.resume) {
        if (options.workspace.isEmpty())
            throw Refusal{u"--resume 需要同时指定 --workspace"_s};
        // Same rule as for work and status: a resumed run takes its inputs from the workspace.
        for (const QString& name : kRunInputOptions)
            if (parser.isSet(name))
                throw Refusal{u"--resume 继续上次的采集，数据源、城市、关键词和过滤条件取自上次，"
                              "不能再指定 --"_s +
                              name};
    } else if (options.sharedRole == CliOptions::SharedRole::None ||
               options.sharedRole == CliOptions::SharedRole::Plan) {
        options.source = chosenSource(parser);
    }
    // Read in every mode; in resume, work and status runs the checks above have already refused
    // these, so they come back empty there.
    options.cities = parser.values(u"city"_s);
    options.keywords = parser.values(u"keyword"_s);
    options.countyLevel = !parser.isSet(u"no-county-level"_s);
    options.splitAreas = parser.isSet(u"split-areas"_s);
    // --split-areas is refused earlier in resume, work and status runs, so here it is checked
    // against the chosen source.
    if (options.splitAreas && !SourceRegistry::traits(options.source).searchesAreas)
        throw Refusal{u"数据源 "_s + SourceCatalog::name(options.source) +
                      u" 不能按区域搜索，不支持 --split-areas（支持的数据源："_s +
                      areaSourceNames().join(u'|') + u"）"_s};
    options.dropLandline = parser.isSet(u"no-landline"_s);
    // Both switches are negative on the command line: by default county level is on and records
    // without any contact are dropped.
    options.dropNoContact = !parser.isSet(u"keep-no-contact"_s);
    options.excludeTitle = singleValue(parser, u"exclude-title"_s);
    options.excludeAddress = singleValue(parser, u"exclude-address"_s);
    options.dedupMode = dedupMode(parser);
    options.keys = parser.values(u"key"_s);
    // As with the workspace: made absolute, and refused when given empty.
    options.hostsFile = absolutePath(singleValue(parser, u"hosts"_s), currentFolder);
    if (parser.isSet(u"hosts"_s) && options.hostsFile.isEmpty())
        throw Refusal{u"选项 --hosts 缺少文件名"_s};
    options.outFile = absolutePath(singleValue(parser, u"out"_s), currentFolder);
    if (parser.isSet(u"out"_s)) {
        if (options.outFile.isEmpty())
            throw Refusal{u"选项 --out 缺少文件名"_s};
        // The format comes only from the suffix of --out; without --out the default format stays.
        options.exportOptions.format = formatOfFile(options.outFile);
    }
    // Read even without --out, so a bad --rows-per-file is refused in any mode.
    options.exportOptions.rowsPerFile = rowsPerFile(parser);
    options.exportOptions.titlePrefix = singleValue(parser, u"title-prefix"_s);
    options.dryRun = parser.isSet(u"dry-run"_s);
    return options;
}

// --check-update URL and --update URL [--program-folder DIR] stand alone.
std::optional<CliParseResult> updateMode(const QCommandLineParser& parser,
                                         const QString& currentFolder) {
    const bool check = parser.isSet(u"check-update"_s);
    const bool update = parser.isSet(u"update"_s);
    // Neither update option: the caller goes on to the normal run options.
    if (!check && !update)
        return std::nullopt;
    CliParseResult result;
    // Both update options together, or --program-folder without --update, are refused.
    if (check && update)
        throw Refusal{u"--check-update 和 --update 不能同时使用"_s};
    if (parser.isSet(u"program-folder"_s) && !update)
        throw Refusal{u"--program-folder 只能和 --update 一起使用"_s};
    const QString name = check ? u"check-update"_s : u"update"_s;
    result.options.updateUrl = singleValue(parser, name).trimmed();
    if (result.options.updateUrl.isEmpty())
        throw Refusal{u"选项 --"_s + name + u" 缺少地址"_s};
    if (update && parser.isSet(u"program-folder"_s)) {
        result.options.programFolder =
            absolutePath(singleValue(parser, u"program-folder"_s), currentFolder);
        // The folder must exist; the refusal quotes the value as typed, not the absolute path.
        if (result.options.programFolder.isEmpty() ||
            !QFileInfo(result.options.programFolder).isDir())
            throw Refusal{u"程序文件夹不存在："_s + singleValue(parser, u"program-folder"_s)};
    }
    result.outcome = check ? CliParseResult::Outcome::CheckUpdate : CliParseResult::Outcome::Update;
    return result;
}

} // namespace


// Every catalog name, in catalog order.
QStringList cliSourceNames() {
    QStringList names;
    for (const SourceId id : SourceCatalog::all())
        names << SourceCatalog::name(id);
    return names;
}

CliParseResult parseCliArguments(const QStringList& arguments, const QString& currentFolder) {
    QCommandLineParser parser;
    addOptions(parser);
    CliParseResult result;
    // A parse error returns at once with only the message set and the outcome at its default.
    if (!parser.parse(arguments)) {
        result.message = parseFailure(parser, arguments);
        return result;
    }
    // Once the line parses, --help wins over every other option, even conflicting ones.
    if (parser.isSet(u"help"_s)) {
        result.outcome = CliParseResult::Outcome::Help;
        result.message = helpText();
        return result;
    }
    try {
        // Update mode is tried first and, when chosen, returns without reading or checking any run
        // option.
        if (std::optional<CliParseResult> update = updateMode(parser, currentFolder))
            return *update;
        result.options = readOptions(parser, currentFolder);
        result.outcome = CliParseResult::Outcome::Run;
    } catch (const Refusal& refusal) {
        // The outcome stays at its default and no options read so far are kept, since
        // result.options is assigned only after readOptions returns.
        result.message = refusal.message;
    }
    return result;
}
