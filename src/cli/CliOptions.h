#pragma once

#include "export/ExportOptions.h"
#include "settings/AppSettings.h"
#include "sources/SourceId.h"

#include <QString>
#include <QStringList>

// What the command line asks for, in the terms of the main window's controls.
struct CliOptions {
    SourceId source = SourceId::Amap;
    QStringList cities; // one line of the city box each
    QStringList keywords;
    bool countyLevel = true;   // "采集到县级"
    bool splitAreas = false;   // "按区域细分，采集完整（请求更多）"
    bool dropLandline = false; // "不要座机 "
    bool dropNoContact = true; // "不要没有联系方式的数据"
    QString excludeTitle;
    QString excludeAddress;
    AppSettings::DedupMode dedupMode = AppSettings::DedupMode::AllFields;
    QStringList keys; // every --key, in order
    QString hostsFile; // absolute; empty for the public services
    QString outFile;   // absolute; empty for no export
    ExportOptions exportOptions;
    bool dryRun = false;
    QString updateUrl;     // --check-update / --update: the manifest address
    QString programFolder; // --update: absolute; empty for the installed program's folder
    QString exportFrom;    // absolute; a kept dwz.db to export instead of running, or the
                           // address of a shared collection
    QString workspace;   // absolute; the run's folder kept between calls; empty for a temporary one
    bool resume = false; // continue the unfinished run of the workspace
    // --shared URL with --plan, --work or --status: a collection shared by several machines.
    enum class SharedRole { None, Plan, Work, Status };
    SharedRole sharedRole = SharedRole::None;
    QString sharedAddress;
    double leaseSeconds = 60; // --work: how long a taken job stays this machine's unrenewed
};

struct CliParseResult {
    enum class Outcome { Run, Help, Refused, CheckUpdate, Update };
    Outcome outcome = Outcome::Refused;
    CliOptions options;
    QString message; // the refusal, or the help text
};

// Reads the arguments (program name first) without touching files or the network; relative
// paths are made absolute against currentFolder.
CliParseResult parseCliArguments(const QStringList& arguments, const QString& currentFolder);

// The source names of --source, in source-number order.
QStringList cliSourceNames();
