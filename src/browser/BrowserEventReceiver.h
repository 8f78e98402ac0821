#pragma once

#include "browser/PageFailure.h"
#include "browser/SlotRole.h"

#include <QString>
#include <QStringList>

class BrowserSlot;

// Where a hidden browser window reports what its pages do: the run that uses the window.
class BrowserEventReceiver {
public:
    virtual ~BrowserEventReceiver() = default;

    // A frame of the window's page finished loading (BrowserSlot::mainFrame() or a sub-frame).
    virtual void frameLoaded(SlotRole window, BrowserSlot& browser, const QString& frameKey) = 0;
    // A page script called a method of `app`; may throw on a faulty message, which the window
    // then drops.
    virtual void pageMessage(SlotRole window, const QString& name, const QStringList& args) = 0;
    // The page of the window received the answer to a request for this address.
    virtual void resourceLoaded(SlotRole window, const QString& address) = 0;
    // The window's page did not load, or a request of its page failed.
    virtual void pageFailed(SlotRole window, const PageFailure& failure) = 0;
};
