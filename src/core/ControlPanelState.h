#pragma once

#include "core/RunState.h"
#include "sources/SourceId.h"

#include <QObject>
#include <QString>

#include <atomic>

// The run's inputs and status as plain values: what the main window's controls show and what
// the collection logic reads and writes. The window only mirrors them (and writes user edits
// back); the command-line front end fills them directly. Defaults are the controls' defaults.
class ControlPanelState : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Inputs.
    QString cityMemo;
    QString keywordMemo;
    QString excludeEdit;     // title exclusion words
    QString excludeEditAddr; // address exclusion words
    SourceId source = SourceId::Amap;
    bool dropLandlines = false; // "不要座机 ": drop landline numbers
    bool dropWithoutContact = true; // "不要没有联系方式的数据": drop records without phone text
    bool countyLevel = true;        // "采集到县级": expand cities to county level
    bool splitAreas = false;        // "按区域细分，采集完整（请求更多）"

    // Status.
    int recordCount = 0; // records accepted since the last clear
    QString status;
    QString detailStatus;

    // The run's state; workers read it from other threads.
    RunState state() const { return m_state.load(); }
    void setState(RunState state) { m_state.store(state); }
    bool running() const { return state() == RunState::Running; }

    // Tells the window to refresh its controls from these values.
    void notify() { emit changed(); }

signals:
    void changed();

private:
    std::atomic<RunState> m_state{RunState::Idle};
};
