#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QWebChannel;
class QWebEnginePage;

// Native end of the page object `app`. It installs the page-side script into every frame of
// the page and publishes itself on the page's web channel; the page script turns each `app`
// call into one `receive` call, in the order the calls were made, and reports each sub-frame's
// load end. Scripts for a sub-frame travel back through `runInFrame`.
class PageBridge : public QObject {
    Q_OBJECT
public:
    explicit PageBridge(QWebEnginePage* page);

    // Runs the script in the sub-frame with this key (from subFrameLoaded). A frame that has
    // gone away meanwhile is skipped.
    void executeInSubFrame(const QString& frameKey, const QString& script);

    // Called by the page script over the channel.
    Q_INVOKABLE void receive(const QString& name, const QStringList& args);
    Q_INVOKABLE void frameLoaded(const QString& frameKey);

signals:
    // One `app` call: the method name and its arguments as texts.
    void messageReceived(const QString& name, const QStringList& args);
    // A sub-frame of the page finished loading.
    void subFrameLoaded(const QString& frameKey);
    // Picked up by the page script of the main frame, which hands the script to the frame.
    void runInFrame(const QString& frameKey, const QString& script);

private:
    QWebChannel* m_channel;
};
