#pragma once

#include <QObject>
#include <QStringList>

#include <functional>

class CollectorCore;

// Turns the main window's input into a collection run and drives it: start, tick, stop,
// clear, and the buttons that open the export, settings and city picker dialogs.
class RunController : public QObject {
    Q_OBJECT
public:
    explicit RunController(CollectorCore& core);

    // The city picker's checked cities (with province names when withProvince is true).
    void setPickerSelection(std::function<QStringList(bool withProvince)> selection) {
        m_pickerSelection = std::move(selection);
    }

    void start();
    bool readCities();
    bool readKeywords();
    void resetRunItems();
    void runTick();
    void stop();
    // Ends the run because something it cannot go on without failed (the database, the disk):
    // the status says why, the user is told, and runError() keeps the reason until the next start.
    void stopWithError(const QString& reason);
    QString runError() const { return m_runError; }
    void clearRecords();
    void requestExport();
    void openSettings();
    void openCityPicker();

    static QStringList splitInputList(const QString& memoText);

signals:
    void exportDialogRequested();
    void settingsDialogRequested();
    void cityPickerRequested();
    // A run has ended (stop button or empty queue).
    void runStopped();

private:
    bool ensureServiceKey();
    void refuseStart();
    void selectSource();
    void queueJobs();
    void loadStartPage();
    void blankBrowserWindows();
    void end(const QString& status);
    void refuseWithError(const QString& reason);

    CollectorCore& m_core;
    std::function<QStringList(bool)> m_pickerSelection;
    bool m_loadsStartPage = false;
    bool m_inTick = false;
    QString m_runError;
};
