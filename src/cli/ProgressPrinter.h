#pragma once

#include <QObject>
#include <QString>

class ControlPanelState;

// Mirrors what the main window would show while a run goes: each new status line and each new
// record count becomes one line on stderr.
class ProgressPrinter : public QObject {
    Q_OBJECT
public:
    explicit ProgressPrinter(ControlPanelState& panel, QObject* parent = nullptr);

    // Prints whatever changed since the last call.
    void printChanges();

private:
    ControlPanelState& m_panel;
    QString m_status;
    QString m_detailStatus;
    QString m_count;
};
