#pragma once

#include <QRadioButton>
#include <QWidget>

#include <array>

class MainCore;
class QCheckBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableView;

// The main window: input controls, the record grid and the run buttons over one MainCore.
class TForm2 : public QWidget {
    Q_OBJECT
public:
    explicit TForm2(MainCore& core, QWidget* parent = nullptr);

    // Creation steps of the window; false when the program must end (wrong working folder).
    bool FormCreate();
    void InitDataTable();
    void showMLMessage(const QString& msg);

    // Controls, named as the window designer named them.
    QPlainTextEdit* cityMemo = nullptr;
    QPlainTextEdit* keywordMemo = nullptr;
    QLineEdit* excludeEdit = nullptr;
    QLineEdit* excludeEditAddr = nullptr;
    QRadioButton* GaodeRadioBtn = nullptr;
    QRadioButton* RadioBtn360 = nullptr;
    QRadioButton* BaiduRadioBtn = nullptr;
    QRadioButton* SogouRadioBtn = nullptr;
    QRadioButton* TengxunRadioBtn = nullptr;
    QRadioButton* TubaRadioBtn = nullptr;
    QRadioButton* TianRadioBtn = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QCheckBox* CheckBox3 = nullptr;
    QPushButton* caiji = nullptr;
    QPushButton* stopBtn = nullptr;
    QPushButton* ToExportBtn = nullptr;
    QPushButton* SettingsBtn = nullptr;
    QPushButton* clearBtn = nullptr;
    QLabel* cityPickerLink = nullptr;
    QLabel* dataCountLabel = nullptr;
    QLabel* statusLabel = nullptr;
    QLabel* statusLabel2 = nullptr;
    QTableView* StringGrid1 = nullptr;
    QTabWidget* pageControl = nullptr;
    QLabel* manualLink = nullptr;

    std::array<QRadioButton*, 7> sourceRadios() const;

protected:
    // Closing the main window ends the program, whatever other windows are still open.
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* buildCollectTab();
    QWidget* buildInputPanel();
    void applyEditionRule();
    void connectToCore();
    void refreshFromCore();

    MainCore& m_core;
    QHBoxLayout* m_radioLayout = nullptr;
};
