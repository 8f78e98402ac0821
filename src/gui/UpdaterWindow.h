#pragma once

#include "update/UpdateRun.h"
#include "update/UpdateUi.h"

#include <QTimer>
#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;
class QToolButton;

// The updater window "软件升级". Shown with a manifest address, it starts an update run one
// second later and closes when the run has nothing to do, completes or is aborted; a failed run
// leaves it open. Closing during a run asks "文件还没有下载完毕，确认要中断吗？"; on 是 it aborts
// the transfer (the manifest fetch too) and closes once the run has returned, so the run never
// works on a closed window. When the program's own executable was staged, closing starts the
// replacement script and ends the program.
class UpdaterWindow : public QWidget, public UpdateUi {
    Q_OBJECT

public:
    // programFolder: where the files are installed; ownExecutable: the running program.
    UpdaterWindow(const QString& programFolder, const QString& ownExecutable,
                  QWidget* parent = nullptr);

    // A question with the buttons "是" and "否"; true for "是". Also used for the update prompt.
    static bool askYesNo(QWidget* parent, const QString& title, const QString& text,
                         bool error = false, bool stayOnTop = false);

    void setUpdateInfoUrl(const QString& url);
    void runUpdate();
    void btnConfigClick();
    void btnExitClick();

    QString hintText() const;
    int progressValue() const;
    int progressMaximum() const;
    UpdateRun& run() { return m_run; }

    // UpdateUi
    void showHint(const QString& text) override;
    void setProgressMaximum(qint64 maximum) override;
    void setProgressPosition(qint64 position) override;
    void processEvents() override;
    void showMessage(const QString& text, Icon icon) override;
    bool askToContinue(const QString& text) override;
    QString askFtpPassword() override;
    void openProgram(const QString& path) override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void setRunButtonsEnabled(bool enabled);

    UpdateRun m_run;
    bool m_closeRequested = false;
    bool m_asking = false; // the close question is open

    QLabel* imgMain = nullptr;
    QToolButton* btnConfig = nullptr;
    QLabel* lblUpdateHint = nullptr;
    QLabel* Label3 = nullptr;
    QProgressBar* pbTotal = nullptr;
    QPushButton* btnUpdate = nullptr;
    QPushButton* btnForceUpdate = nullptr;
    QPushButton* btnExit = nullptr;
    QTimer tmrCheckUpdate;
};
