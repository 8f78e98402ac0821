#pragma once

#include <QObject>
#include <QString>

#include <atomic>

// The states of the main window's controls that the collection logic reads and writes.
// The window only mirrors them (and writes user edits back); the command-line front end
// fills them directly. Defaults are the controls' designed defaults.
class MainFormState : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Input controls.
    QString cityMemo;
    QString keywordMemo;
    QString excludeEdit;
    QString excludeEditAddr;
    int checkedSourceRadio = 1; // 1 GaodeRadioBtn ... 7 TianRadioBtn
    bool checkBox1 = false;     // "不要座机 ": drop landline numbers
    bool checkBox2 = true;      // "不要没有联系方式的数据": drop records without phone text
    bool checkBox3 = true;      // "采集到县级": expand cities to county level

    // Buttons and labels.
    QString caijiCaption = QStringLiteral("开始采集");
    bool caijiEnabled = true;
    QString dataCountLabel = QStringLiteral("0");
    QString statusLabel;
    QString statusLabel2;

    // The stop button's enabled state is the running flag; workers read it from other threads.
    bool stopEnabled() const { return m_stopEnabled.load(); }
    void setStopEnabled(bool enabled) { m_stopEnabled.store(enabled); }

    // Tells the window to refresh its controls from these values.
    void notify() { emit changed(); }

signals:
    void changed();

private:
    std::atomic<bool> m_stopEnabled{false};
};
