#pragma once

#include "export/ExportJob.h"
#include "export/ExportOptions.h"
#include "export/ExportWorker.h"
#include "export/RecordSource.h"

#include <QDialog>
#include <QTimer>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

// The export dialog: file format, records per file and title prefix, then the writer of the
// chosen format. The records come from a provider given at construction, asked anew for every
// export; messages and the save-file question go through hooks so that tests can answer them.
//
// Reading and writing run on a worker thread: a progress bar shows the entries written out of
// all, and the cancel button stops the export, leaving no new file.
class ExportDialog : public QDialog {
    Q_OBJECT
public:
    using RecordProvider = std::function<std::unique_ptr<RecordSource>()>;
    using MessageHook = std::function<void(const QString&)>;
    // Given the file filter of the chosen format and the folder to start in, returns the target
    // path or empty to cancel.
    using SavePathHook = std::function<QString(const QString& filter, const QString& folder)>;

    explicit ExportDialog(RecordProvider provider, QWidget* parent = nullptr);

    void setMessageHook(MessageHook hook) { m_showMessage = std::move(hook); }
    void setSavePathHook(SavePathHook hook) { m_askSavePath = std::move(hook); }
    // A yes/no question; true for yes.
    using QuestionHook = std::function<bool(const QString&)>;
    void setQuestionHook(QuestionHook hook) { m_askYesNo = std::move(hook); }

    // Records per file as the last initUserInput set them.
    int rowsPerFile() const { return m_rowsPerFile; }
    ExportFormat checkedFormat() const;
    // True from the export button until the export has ended (written, failed or cancelled).
    bool isExporting() const { return m_exporting; }

public slots:
    void exportClicked();
    // Reads the records per file; on refusal tells the user and returns false.
    bool initUserInput();
    void exportToExcel();
    void exportToCSV();
    void exportToVCF();
    void exportPhoneToTxt();
    void cancelExport();

private:
    void buildControls();
    void exportAs(ExportFormat format);
    // After the job has counted its entries: asks where to, then writes.
    void chooseTargetAndWrite();
    bool confirmOverlap(const QStringList& replaced, const QStringList& leftBeside);
    // Runs work on the worker with the progress shown; then runs next unless it failed or was
    // cancelled (a failure is shown).
    void runInWorker(ExportWorker::Work work, std::function<void()> next);
    void workerFinished();
    void endExport();
    void showProgress();

    // The export under way: its records and, once counted, its job.
    struct Pending {
        ExportFormat format = ExportFormat::Excel;
        std::unique_ptr<RecordSource> source;
        std::unique_ptr<ExportJob> job;
        QStringList paths;
    };

    RecordProvider m_provider;
    MessageHook m_showMessage;
    SavePathHook m_askSavePath;
    QuestionHook m_askYesNo;
    int m_rowsPerFile = 20000;
    // Where the save question starts: the folder of the last export's file, at first the
    // user's documents.
    QString m_saveFolder;

    QLabel* m_formatLabel = nullptr;
    QRadioButton* m_excelRadio = nullptr;
    QRadioButton* m_csvRadio = nullptr;
    QRadioButton* m_vcardRadio = nullptr;
    QRadioButton* m_mobileTxtRadio = nullptr;
    QLabel* m_rowsPerFileLabel = nullptr;
    QLineEdit* m_exportRowEdit = nullptr;
    QLabel* m_rowsPerFileHint = nullptr;
    QLabel* m_titlePrefixLabel = nullptr;
    QLineEdit* m_titleEdit = nullptr;
    QLabel* m_titlePrefixHint = nullptr;
    QPushButton* m_exportButton = nullptr;
    QProgressBar* m_progressBar = nullptr;
    QPushButton* m_cancelButton = nullptr;

    Pending m_pending;
    bool m_exporting = false;
    std::function<void()> m_afterWork;
    QTimer m_progressTimer;
    // Declared last: going first, it stops and joins the work before the records it reads go.
    ExportWorker m_worker;
};
