/*
 * Runs an export in two worker passes. exportAs gets a fresh RecordSource from the provider and
 * builds an ExportJob on the worker, which counts the entries; chooseTargetAndWrite then asks for
 * the target, confirms files that overlap and runs the job on the worker. m_pending carries the
 * source, the job and the written paths between the passes. runInWorker stores the next step in
 * m_afterWork, and workerFinished calls it only when the work neither failed nor was cancelled.
 * m_exporting and the disabled export button keep a second export from starting until endExport
 * resets them.
 */
#include "gui/ExportDialog.h"
#include "gui/widgets/PlainMessageBox.h"

#include <exception>
#include <limits>
#include <utility>

#include "export/ExportError.h"
#include "export/RowsPerFile.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {

// Returns the same pointer, so a widget is created, named and stored in one expression.
template <typename Widget> Widget* named(Widget* widget, const QString& objectName) {
    widget->setObjectName(objectName);
    return widget;
}

QString doneMessage(ExportFormat format, const ExportJob& job, const QStringList& paths) {
    QStringList shown;
    for (const QString& path : paths)
        shown << QDir::toNativeSeparators(path);
    // MobileTxt counts phone numbers and the other formats count records; 45000 entries in 3 files
    // give 已导出 45000 条数据，共 3 个文件： followed by one path per line.
    const QString what = format == ExportFormat::MobileTxt ? u"个手机号"_s : u"条数据"_s;
    QString message = u"已导出 %1 %2，共 %3 个文件：\n%4"_s.arg(job.entryCount())
                          .arg(what)
                          .arg(paths.size())
                          .arg(shown.join(u'\n'));
    // The note about cut cells is added only when the job reports one.
    if (const QString cut = job.cutCellsNotice(); !cut.isEmpty())
        message += u"\n"_s + cut;
    return message;
}

// How often the progress bar follows the worker.
constexpr int kProgressIntervalMs = 100;

} // namespace

ExportDialog::ExportDialog(RecordProvider provider, QWidget* parent)
    : QDialog(parent), m_provider(std::move(provider)) {
    // These default hooks show real dialogs; the set…Hook methods replace them.
    m_showMessage = [this](const QString& msg) {
        PlainMessageBox::show(this, QMessageBox::Information, u"提示"_s, msg);
    };
    m_askSavePath = [this](const QString& filter, const QString& folder) {
        // The parts of a split export differ from the chosen name: exportAs asks about them all.
        return QFileDialog::getSaveFileName(this, u"保存导出文件"_s, folder, filter, nullptr,
                                            QFileDialog::DontConfirmOverwrite);
    };
    m_saveFolder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Falls back to the home folder when the documents location is empty or is not a directory.
    if (m_saveFolder.isEmpty() || !QFileInfo(m_saveFolder).isDir())
        m_saveFolder = QDir::homePath();
    m_askYesNo = [this](const QString& question) {
        return PlainMessageBox::ask(this, u"提示"_s, question);
    };
    buildControls();
    m_progressTimer.setInterval(kProgressIntervalMs);
    connect(&m_progressTimer, &QTimer::timeout, this, &ExportDialog::showProgress);
    connect(&m_worker, &ExportWorker::finished, this, &ExportDialog::workerFinished);
    setWindowTitle(u"导出数据向导"_s);
    resize(717, 332);
    // Centres the dialog on the primary screen's available area; with no screen the position is
    // left alone.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void ExportDialog::buildControls() {
    m_formatLabel = named(new QLabel(u"导出文件格式："_s, this), u"MlSkinLabel1"_s);
    m_excelRadio = named(new QRadioButton(u"导出到Excel"_s, this), u"RadioButton1"_s);
    m_csvRadio = named(new QRadioButton(u"导出到CSV"_s, this), u"RadioButton2"_s);
    m_vcardRadio = named(new QRadioButton(u"导出到VCF (VCard)"_s, this), u"RadioButton3"_s);
    m_mobileTxtRadio = named(new QRadioButton(u"只导出手机号到TXT"_s, this), u"RadioButton4"_s);
    // Excel is preselected, and checkedFormat also returns it when no other radio is checked.
    m_excelRadio->setChecked(true);
    m_rowsPerFileLabel = named(new QLabel(u"每个文件的数据条数："_s, this), u"MlSkinLabel2"_s);
    // The field starts at 20000, the same as m_rowsPerFile's initial value; only an empty field
    // gives parseRowsPerFile's 30000.
    m_exportRowEdit = named(new QLineEdit(u"20000"_s, this), u"exportRowEdit"_s);
    m_rowsPerFileHint =
        named(new QLabel(u"（软件根据指定的条数自动分割成多个文件）"_s, this), u"MlSkinLabel3"_s);
    m_titlePrefixLabel = named(new QLabel(u"标题加个前缀："_s, this), u"MlSkinLabel4"_s);
    m_titleEdit = named(new QLineEdit(this), u"titleEdit"_s);
    m_titlePrefixHint = named(new QLabel(u"（不加请留空）"_s, this), u"MlSkinLabel5"_s);
    m_exportButton = named(new QPushButton(u"导出"_s, this), u"exportBtn"_s);
    m_progressBar = named(new QProgressBar(this), u"exportProgress"_s);
    m_cancelButton = named(new QPushButton(u"取消"_s, this), u"cancelBtn"_s);
    // The bar and the cancel button appear only once runInWorker starts a pass.
    m_progressBar->hide();
    m_cancelButton->hide();

    auto* formats = new QHBoxLayout;
    for (QRadioButton* radio : {m_excelRadio, m_csvRadio, m_vcardRadio, m_mobileTxtRadio})
        formats->addWidget(radio);
    formats->addStretch();

    auto* grid = new QGridLayout(this);
    grid->addWidget(m_formatLabel, 0, 0);
    grid->addLayout(formats, 0, 1, 1, 2);
    grid->addWidget(m_rowsPerFileLabel, 1, 0);
    grid->addWidget(m_exportRowEdit, 1, 1);
    grid->addWidget(m_rowsPerFileHint, 1, 2);
    grid->addWidget(m_titlePrefixLabel, 2, 0);
    grid->addWidget(m_titleEdit, 2, 1);
    grid->addWidget(m_titlePrefixHint, 2, 2);
    grid->addWidget(m_exportButton, 3, 1, Qt::AlignCenter);
    grid->addWidget(m_progressBar, 4, 0, 1, 2);
    grid->addWidget(m_cancelButton, 4, 2, Qt::AlignLeft);
    // Only the hint column stretches, so labels and fields keep their width when the dialog
    // widens.
    grid->setColumnStretch(2, 1);

    connect(m_exportButton, &QPushButton::clicked, this, &ExportDialog::exportClicked);
    connect(m_cancelButton, &QPushButton::clicked, this, &ExportDialog::cancelExport);
}

ExportFormat ExportDialog::checkedFormat() const {
    if (m_csvRadio->isChecked())
        return ExportFormat::Csv;
    if (m_vcardRadio->isChecked())
        return ExportFormat::VCard;
    if (m_mobileTxtRadio->isChecked())
        return ExportFormat::MobileTxt;
    return ExportFormat::Excel;
}

bool ExportDialog::initUserInput() {
    try {
        // Only an accepted count replaces m_rowsPerFile; a refused text leaves the previous value.
        m_rowsPerFile = parseRowsPerFile(m_exportRowEdit->text());
        return true;
    } catch (const ExportError& error) {
        m_showMessage(error.message());
        return false;
    }
}

void ExportDialog::exportClicked() {
    // Clicks during an export are ignored, and a refused count stops the export before the format
    // is looked at.
    if (m_exporting || !initUserInput())
        return;
    switch (checkedFormat()) {
    case ExportFormat::Excel:
        exportToExcel();
        break;
    case ExportFormat::Csv:
        exportToCSV();
        break;
    case ExportFormat::VCard:
        exportToVCF();
        break;
    case ExportFormat::MobileTxt:
        exportPhoneToTxt();
        break;
    }
}

void ExportDialog::exportToExcel() {
    exportAs(ExportFormat::Excel);
}
void ExportDialog::exportToCSV() {
    exportAs(ExportFormat::Csv);
}
void ExportDialog::exportToVCF() {
    exportAs(ExportFormat::VCard);
}
void ExportDialog::exportPhoneToTxt() {
    exportAs(ExportFormat::MobileTxt);
}

bool ExportDialog::confirmOverlap(const QStringList& replaced, const QStringList& leftBeside) {
    // With nothing replaced and nothing left beside, the export goes on without a question.
    if (replaced.isEmpty() && leftBeside.isEmpty())
        return true;
    const auto listed = [](const QStringList& paths) {
        QStringList shown;
        for (const QString& path : paths)
            shown << QDir::toNativeSeparators(path);
        return shown.join(u'\n');
    };
    QStringList parts;
    if (!replaced.isEmpty())
        parts << u"这些文件已经存在，将被替换：\n"_s + listed(replaced);
    if (!leftBeside.isEmpty())
        parts << u"这些以前导出的文件不属于这次导出，会留在原处：\n"_s + listed(leftBeside);
    // Replaced files come first, then those left in place, each listed one native path per line,
    // with a blank line between the parts and before the question.
    return m_askYesNo(parts.join(u"\n\n"_s) + u"\n\n是否继续导出？"_s);
}

void ExportDialog::exportAs(ExportFormat format) {
    // The public exportTo… slots reach this without exportClicked's checks, so they use
    // m_rowsPerFile as last set.
    if (m_exporting)
        return;
    std::unique_ptr<RecordSource> source;
    try {
        // A provider that throws, or returns null or an empty source, ends the export before any
        // state is set.
        source = m_provider ? m_provider() : nullptr;
    } catch (const std::exception& error) {
        // The collected records stay in the database; the user can try again.
        m_showMessage(u"读取采集的数据失败："_s + QString::fromUtf8(error.what()));
        return;
    }
    if (!source || source->count() == 0) {
        m_showMessage(u"没有可以导出的数据"_s);
        return;
    }
    // The job and paths start empty; the job is made on the worker.
    m_pending = {format, std::move(source), nullptr, {}};
    m_exporting = true;
    m_exportButton->setEnabled(false);
    // The options are copied into the lambda now, so edits to the fields during the export do not
    // reach it.
    const ExportOptions options{format, m_rowsPerFile, m_titleEdit->text()};
    // Counting the entries reads every record for the mobile-number text: on the worker too.
    runInWorker(
        [this, options](ExportProgress& progress) {
            // Runs on the worker thread and writes into m_pending, which chooseTargetAndWrite
            // reads once the worker has finished.
            m_pending.job = std::make_unique<ExportJob>(*m_pending.source, options, &progress);
        },
        [this] { chooseTargetAndWrite(); });
}

void ExportDialog::chooseTargetAndWrite() {
    // Reached only through m_afterWork after the counting pass succeeded, so the job exists.
    const ExportJob& job = *m_pending.job;
    // Records exist but none gave an entry, so nothing is written.
    if (job.entryCount() == 0) {
        m_showMessage(u"没有可以导出的手机号"_s);
        return endExport();
    }
    const QString target = m_askSavePath(exportFileFilter(m_pending.format), m_saveFolder);
    // An empty path means the save question was cancelled.
    if (target.isEmpty())
        return endExport();
    // The folder is remembered even if the overlap question is then declined.
    m_saveFolder = QFileInfo(target).absolutePath();
    // The overlap is checked on the GUI thread before writing starts; declining ends the export
    // with no file written.
    const ExportJob::Overlap overlap = job.overlapWithExisting(target);
    if (!confirmOverlap(overlap.replaced, overlap.leftBeside))
        return endExport();
    runInWorker(
        [this, target](ExportProgress& progress) {
            // run returns the paths it wrote, which doneMessage lists.
            m_pending.paths = m_pending.job->run(target, &progress);
        },
        [this] {
            m_showMessage(
                doneMessage(m_pending.format, *m_pending.job, m_pending.paths));
            endExport();
        });
}

void ExportDialog::runInWorker(ExportWorker::Work work, std::function<void()> next) {
    m_afterWork = std::move(next);
    m_worker.start(std::move(work));
    // A range of 0 to 0 shows the indeterminate busy bar until showProgress sets real figures.
    m_progressBar->setRange(0, 0); // busy until the first figures come
    m_progressBar->show();
    // Enabled again here because cancelExport disables it after one press.
    m_cancelButton->setEnabled(true);
    m_cancelButton->show();
    m_progressTimer.start();
}

void ExportDialog::showProgress() {
    const ExportProgress& progress = m_worker.progress();
    // The bar counts in int: large totals are shown in thousands.
    const qint64 scale = progress.total() > std::numeric_limits<int>::max() ? 1000 : 1;
    m_progressBar->setRange(0, int(progress.total() / scale));
    m_progressBar->setValue(int(progress.done() / scale));
}

void ExportDialog::workerFinished() {
    m_progressTimer.stop();
    // One last update so that the bar ends on the final figures.
    showProgress();
    m_cancelButton->hide();
    // Taken out first, so a failed pass drops it and the next pass starts with no step pending.
    const std::function<void()> next = std::exchange(m_afterWork, nullptr);
    try {
        if (const std::exception_ptr failure = m_worker.failure())
            std::rethrow_exception(failure);
    } catch (const ExportCancelled&) {
        // A cancelled pass ends without a message.
        return endExport();
    } catch (const ExportError& error) {
        m_showMessage(error.message());
        return endExport();
    } catch (const std::exception& error) {
        // Only reading the records fails this way; they stay in the database.
        m_showMessage(u"读取采集的数据失败："_s + QString::fromUtf8(error.what()));
        return endExport();
    }
    // next may call runInWorker, which stores a new m_afterWork; because the running step was
    // moved out first, that assignment never destroys the function that is executing.
    next();
}

void ExportDialog::cancelExport() {
    // This only asks the worker to stop; the export ends when workerFinished runs.
    m_worker.cancel();
    // Disabled so that further presses do nothing until runInWorker shows the button again.
    m_cancelButton->setEnabled(false);
}

// The bar stays with its last figures until the next export.
void ExportDialog::endExport() {
    m_pending = {};
    m_cancelButton->hide();
    m_exportButton->setEnabled(true);
    // Cleared last, after the button is enabled; from here on exportClicked and exportAs accept a
    // new export.
    m_exporting = false;
}
