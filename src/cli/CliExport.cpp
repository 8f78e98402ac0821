/*
 * Runs an export from the command line: opens the archive or takes a given record source, builds
 * the export job, writes the files, reports counts and notices on stderr and prints each written
 * path on stdout. Failures become a message and a false return; empty input is reported and still
 * returns true.
 */
#include "cli/CliExport.h"

#include "cli/Console.h"
#include "export/ArchiveRecordSource.h"
#include "export/ExportError.h"
#include "export/ExportJob.h"

#include <QDir>

#include <stdexcept>

using namespace Qt::StringLiterals;

bool exportCollected(const QString& databaseFile, const QString& targetPath,
                     const ExportOptions& options) {
    try {
        ArchiveRecordSource records(databaseFile);
        // The inner overload catches its own errors, so this handler sees only failures to open
        // the archive.
        return exportCollected(records, targetPath, options);
    } catch (const std::exception& error) {
        // The archive could not be opened: the database says why.
        printErr(u"导出失败："_s + QString::fromUtf8(error.what()));
    }
    return false;
}

bool exportCollected(RecordSource& records, const QString& targetPath,
                     const ExportOptions& options) {
    try {
        if (records.count() == 0) {
            printErr(u"没有可以导出的数据"_s);
            return true;
        }
        const ExportJob job(records, options);
        // Records can exist yet the job may find no entries; that too is reported and returns
        // true.
        if (job.entryCount() == 0) {
            printErr(u"没有可以导出的手机号"_s);
            return true;
        }
        // Nobody is asked on the command line; the user is told what stays beside the new files.
        const QStringList leftBeside = job.overlapWithExisting(targetPath).leftBeside;
        const QStringList paths = job.run(targetPath);
        if (!leftBeside.isEmpty())
            printErr(u"注意：以前导出的这些文件不属于这次导出，留在原处："_s +
                     QDir::toNativeSeparators(leftBeside.join(u' ')));
        const QString what =
            options.format == ExportFormat::MobileTxt ? u"个手机号"_s : u"条数据"_s;
        // 25000 entries in 2 files print as '已导出 25000 条数据，共 2 个文件'; the noun changes only for the
        // mobile-number text format.
        printErr(u"已导出 %1 %2，共 %3 个文件"_s.arg(job.entryCount()).arg(what).arg(paths.size()));
        if (const QString cut = job.cutCellsNotice(); !cut.isEmpty())
            printErr(cut);
        // Paths go to stdout, one per line, separate from the stderr messages, so a caller can
        // read them alone.
        for (const QString& path : paths)
            printOut(path);
        return true;
    } catch (const ExportError& error) {
        printErr(error.message());
    } catch (const std::exception& error) {
        // The records could not be read: their database says why.
        printErr(u"导出失败："_s + QString::fromUtf8(error.what()));
    }
    return false;
}
