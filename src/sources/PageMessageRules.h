#pragma once

#include "browser/SlotRole.h"

#include <QString>
#include <QStringList>

class DriverContext;
class SourceDriver;
struct JobSlot;

// What the page object `app` does on the native side: each window's table of page messages.
// Primary-window pages move the primary slot and report lists and areas; secondary-window
// pages only move the secondary slot and hand over records. Throws MissingMessageArgument on
// a message with too few arguments (the window drops such a message).
class PageMessageRules {
public:
    // Steps of the id-list message: a list sets ListArrived, unless the slot is at ListLocked.
    enum ListStep : int { ListArrived = 5, ListLocked = 22 };

    explicit PageMessageRules(DriverContext& context) : m_context(context) {}

    // driver may be null (a source without a driver in this build).
    void handle(SlotRole window, const QString& name, const QStringList& args,
                SourceDriver* driver);

    // Empty id lists in a row; record intake resets it.
    int emptyListCount = 0;
    // The last non-empty id list (nothing else reads it).
    QStringList listIds;

private:
    void updateStep(JobSlot& slot, const QString& text);
    void handOverRecord(JobSlot& slot, const QStringList& args);
    void setListId(JobSlot& slot, const QString& ids);

    DriverContext& m_context;
};
