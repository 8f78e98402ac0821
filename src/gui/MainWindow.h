#pragma once

#include <QRadioButton>
#include <QWidget>

#include <array>

class CollectorCore;
class QCheckBox;
class QHBoxLayout;
class QLabel;
class MapTab;
class PickedCitiesLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class RunProgressView;
class SharedWorkControl;

// The main window: input controls, the record grid and the run buttons over one CollectorCore.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    explicit MainWindow(CollectorCore& core, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Creation steps of the window; false when the program must end (wrong working folder).
    bool prepare();
    void warnAboutHostsFile();
    void initGrid();
    void showMessage(const QString& msg);

    // Controls, named as the window designer named them.
    QPlainTextEdit* cityMemo = nullptr;
    QPlainTextEdit* keywordMemo = nullptr;
    QLineEdit* excludeEdit = nullptr;
    QLineEdit* excludeEditAddr = nullptr;
    QRadioButton* amapRadio = nullptr;
    QRadioButton* map360Radio = nullptr;
    QRadioButton* baiduRadio = nullptr;
    QRadioButton* sogouRadio = nullptr;
    QRadioButton* tencentRadio = nullptr;
    QRadioButton* mapbarRadio = nullptr;
    QRadioButton* tiandituRadio = nullptr;
    QCheckBox* dropLandlineBox = nullptr;
    QCheckBox* dropNoContactBox = nullptr;
    QCheckBox* countyLevelBox = nullptr;
    QCheckBox* splitAreasBox = nullptr;
    QPushButton* startButton = nullptr;
    QPushButton* stopButton = nullptr;
    QPushButton* joinSharedButton = nullptr; // "加入共享采集"
    QPushButton* exportButton = nullptr;
    QPushButton* settingsButton = nullptr;
    QPushButton* clearButton = nullptr;
    QLabel* cityPickerLink = nullptr;
    PickedCitiesLabel* pickedCitiesLabel = nullptr; // "已选 N 个城市"
    QLabel* recordCountLabel = nullptr;
    QLabel* statusLabel = nullptr;
    QLabel* detailStatusLabel = nullptr;
    RunProgressView* runProgressView = nullptr;
    QTableView* recordGrid = nullptr;
    QTabWidget* pageControl = nullptr;
    MapTab* mapTab = nullptr;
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
    void showAreaSearchChoice();

    CollectorCore& m_core;
    QHBoxLayout* m_radioLayout = nullptr;
    SharedWorkControl* m_sharedWork = nullptr;
};
