#pragma once

#include "export/ExportOptions.h"
#include "records/CollectedRecord.h"

#include <QDialog>
#include <QList>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The export dialog: file format, records per file and title prefix, then the writer of the
// chosen format. The records come from a provider given at construction; messages and the
// save-file question go through hooks so that tests can answer them.
class ExportDialog : public QDialog {
    Q_OBJECT
public:
    using RecordProvider = std::function<QList<CollectedRecord>()>;
    using MessageHook = std::function<void(const QString&)>;
    // Given the file filter of the chosen format, returns the target path or empty to cancel.
    using SavePathHook = std::function<QString(const QString& filter)>;

    explicit ExportDialog(RecordProvider provider, QWidget* parent = nullptr);

    void setMessageHook(MessageHook hook) { m_showMessage = std::move(hook); }
    void setSavePathHook(SavePathHook hook) { m_askSavePath = std::move(hook); }
    // A yes/no question; true for yes.
    using QuestionHook = std::function<bool(const QString&)>;
    void setQuestionHook(QuestionHook hook) { m_askYesNo = std::move(hook); }

    // Records per file as the last initUserInput set them.
    int rowsPerFile() const { return m_rowsPerFile; }
    ExportFormat checkedFormat() const;

public slots:
    void exportClicked();
    // Reads the records per file; on refusal tells the user and returns false.
    bool initUserInput();
    void exportToExcel();
    void exportToCSV();
    void exportToVCF();
    void exportPhoneToTxt();

private:
    void buildControls();
    void exportAs(ExportFormat format);
    QString askSavePath(const QString& filter);
    bool confirmOverlap(const QStringList& replaced, const QStringList& leftBeside);

    RecordProvider m_provider;
    MessageHook m_showMessage;
    SavePathHook m_askSavePath;
    QuestionHook m_askYesNo;
    int m_rowsPerFile = 20000;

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
};
