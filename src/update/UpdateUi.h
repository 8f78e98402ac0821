#pragma once

#include <QString>

// What an update run needs from its front end (the updater window or the command-line tool).
// Every call comes on the thread that runs the update.
class UpdateUi {
public:
    enum class Icon { Information, Error };

    virtual ~UpdateUi() = default;
    // The current step, shown in the hint label.
    virtual void showHint(const QString& text) = 0;
    virtual void setProgressMaximum(qint64 maximum) = 0;
    virtual void setProgressPosition(qint64 position) = 0;
    // Keeps the front end responsive during long transfers and loops.
    virtual void processEvents() = 0;
    // A message box with the caption "系统提示".
    virtual void showMessage(const QString& text, Icon icon) = 0;
    // The update error prompt; true for Yes ("是否继续下载？").
    virtual bool askToContinue(const QString& text) = 0;
    // The FTP password for an address that names a user without one; "" when cancelled.
    virtual QString askFtpPassword() = 0;
    // Opens a listed program after a complete update.
    virtual void openProgram(const QString& path) = 0;
};
