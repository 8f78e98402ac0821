#pragma once

#include <QObject>
#include <QStringList>

#include <functional>

class MainCore;

// Turns the main window's input into a collection run and drives it: start, tick, stop,
// clear, and the buttons that open the export, settings and city picker dialogs.
class RunControl : public QObject {
    Q_OBJECT
public:
    explicit RunControl(MainCore& core);

    // The city picker's checked cities (with province names when withSheng is true).
    void setPickerSelection(std::function<QStringList(bool withSheng)> selection) {
        m_pickerSelection = std::move(selection);
    }

    void caijiClick();
    bool initInputCity();
    bool initInputKeyword();
    void clearOrInit();
    void Timer1Timer();
    void stopBtnClick();
    void clearBtnClick();
    void ToExportBtnClick();
    void SettingsBtnClick();
    void cityPickerClick();

    static QStringList splitMemo(const QString& memoText);

signals:
    void exportDialogRequested();
    void settingsDialogRequested();
    void cityPickerRequested();
    // A run has ended (stop button or empty queue).
    void runStopped();

private:
    bool ensureTencentKey();
    void refuseStart();
    void selectSource();
    void queueJobs();
    void loadStartPage();

    MainCore& m_core;
    std::function<QStringList(bool)> m_pickerSelection;
    int m_startPageSource = 0;
    bool m_inTick = false;
};
