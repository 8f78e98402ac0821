#pragma once

#include "core/CollectorCore.h"
#include "settings/AppSettings.h"
#include "sources/ActiveSource.h"
#include "support/RecordingBrowser.h"

#include <QTemporaryDir>

#include <memory>

// A whole core in a temporary working folder: dwz.db with its tables, cityarea.txt written from
// the program's resource, and recording browser windows so every source can be selected.
class CoreFixture {
public:
    // folder: where dwz.db and cityarea.txt go; a fresh temporary folder when empty.
    explicit CoreFixture(const QString& folder = {});
    ~CoreFixture();

    CollectorCore& core() { return *m_core; }
    JobSlot& primarySlot() { return m_core->slot(SlotRole::Primary); }
    JobSlot& secondarySlot() { return m_core->slot(SlotRole::Secondary); }
    PageMessageRules& pageRules() { return m_core->source().pageRules(); }
    void selectSource(SourceId id) { m_core->source().select(id); }
    AppSettings& settings() { return m_settings; }
    QString folder() const { return m_folder; }
    // Puts a script library into libs/ of the working folder: the given text, or the one the
    // program ships when none is given.
    void writeScriptLibrary(const QByteArray& text = {});
    RecordingBrowser primary;
    RecordingBrowser secondary;

    // Sets the memos and the source radio, then presses the start button.
    void start(SourceId source, const QString& cities, const QString& keywords);
    // The run's queued job texts, in queue order.
    QStringList queuedJobs() const;
    // The stored run's unfinished jobs (what a continuation would run), as job texts.
    QStringList storedJobs() const;
    // Messages the core asked the window to show.
    QStringList messages;

private:
    QTemporaryDir m_dir;
    QString m_folder;
    AppSettings m_settings;
    std::unique_ptr<CollectorCore> m_core;
};
