#pragma once

#include <QObject>
#include <QString>

class MainFormState;

// Mirrors what the main window would show while a run goes: each new status line and each new
// record count becomes one line on stderr.
class ProgressPrinter : public QObject {
    Q_OBJECT
public:
    explicit ProgressPrinter(MainFormState& form, QObject* parent = nullptr);

    // Prints whatever changed since the last call.
    void printChanges();

private:
    MainFormState& m_form;
    QString m_statusLabel;
    QString m_statusLabel2;
    QString m_count;
};
