#pragma once

#include "browser/PageFailure.h"

#include <QObject>
#include <QString>
#include <QStringList>

class QWebChannel;
class QWebEnginePage;

// Native end of the page object `app`. It installs the page-side script into every frame of
// the page and publishes itself on the page's web channel; the page script sends the `app`
// calls in batches, in the order the calls were made, together with each sub-frame's load end.
// Scripts for a sub-frame travel back through `runInFrame`.
class PageBridge : public QObject {
    Q_OBJECT
public:
    explicit PageBridge(QWebEnginePage* page);

    // Runs the script in the sub-frame with this key (from subFrameLoaded). A frame that has
    // gone away meanwhile is skipped.
    void executeInSubFrame(const QString& frameKey, const QString& script);

    // Called by the page script over the channel: a JSON array of entries, each
    // {"method": name, "args": [texts]}, {"loadedFrame": frame key}, {"resourceLoaded":
    // address} or {"requestFailed": address, "status": number, "unreadable": bool, "script":
    // bool}. Malformed entries are skipped; a batch without the bridge script's token (a page
    // script calling the channel) is dropped whole.
    Q_INVOKABLE void receiveBatch(const QString& token, const QString& batchJson);

signals:
    // One `app` call: the method name and its arguments as texts.
    void messageReceived(const QString& name, const QStringList& args);
    // A sub-frame of the page finished loading.
    void subFrameLoaded(const QString& frameKey);
    // The page (its main frame or a frame of the same origin) received the answer to a request
    // for this address.
    void resourceLoaded(const QString& address);
    // A request or a script of a frame of the page failed.
    void requestFailed(const PageFailure& failure);
    // Picked up by the page script of the main frame, which hands the script to the frame.
    void runInFrame(const QString& frameKey, const QString& script);

private:
    QWebChannel* m_channel;
};
