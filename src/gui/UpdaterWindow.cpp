/*
 * Runs the updater window: a fixed-size form with a drawn banner, a hint line and a download bar,
 * plus hidden buttons whose enabled state marks a run in progress. Showing the window centres it
 * and starts a one-second timer whose timeout calls runUpdate. UpdateRun is given this window and
 * runs synchronously inside runUpdate. The hint, progress, message and question methods below are
 * what it can call back, and processEvents lets the window repaint and take clicks meanwhile. The
 * result either closes the window or retries a second later. A close during a run becomes an abort
 * request. A close after a staged self-update writes the replace script and quits the application.
 */
#include "gui/UpdaterWindow.h"
#include "gui/widgets/PlainMessageBox.h"

#include "common/BrowserUserAgent.h"
#include "common/ReplaceScript.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QLinearGradient>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QToolButton>
#include <QUrl>

namespace {

const QString kCaption = QStringLiteral("系统提示");

// The banner on the left: a blue gradient with a download arrow.
QPixmap bannerPicture(const QSize& size) {
    QPixmap picture(size);
    QPainter painter(&picture);
    QLinearGradient gradient(0, 0, 0, size.height());
    gradient.setColorAt(0, QColor(0x2a, 0x6f, 0xdb));
    gradient.setColorAt(1, QColor(0x12, 0x3a, 0x7a));
    painter.fillRect(picture.rect(), gradient);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const int x = size.width() / 2;
    const int y = size.height() / 2;
    painter.drawLine(x, y - 34, x, y + 14);
    painter.drawLine(x - 18, y - 4, x, y + 14);
    painter.drawLine(x + 18, y - 4, x, y + 14);
    painter.drawLine(x - 26, y + 30, x + 26, y + 30);
    return picture;
}

// The configuration glyph: a small gear-like wheel.
QIcon configGlyph() {
    // Cleared to transparent before painting, so only the 5-pixel circle and its centre dot show
    // inside the 16x16 glyph.
    QPixmap glyph(16, 16);
    glyph.fill(Qt::transparent);
    QPainter painter(&glyph);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x50, 0x50, 0x50), 2));
    painter.drawEllipse(QPointF(8, 8), 5, 5);
    painter.drawPoint(QPointF(8, 8));
    return QIcon(glyph);
}

} // namespace

UpdaterWindow::UpdaterWindow(const QString& programFolder, const QString& ownExecutable,
                             QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint |
                          Qt::WindowTitleHint | Qt::CustomizeWindowHint),
      m_run(programFolder, ownExecutable, *this) {
    buildControls();
    tmrCheckUpdate.setInterval(1000);
    // The handler stops the timer before runUpdate, so each start gives exactly one check, however
    // long the run takes.
    connect(&tmrCheckUpdate, &QTimer::timeout, this, [this] {
        tmrCheckUpdate.stop();
        runUpdate();
    });
}

void UpdaterWindow::buildControls() {
    setWindowTitle(QStringLiteral("软件升级"));
    setFixedSize(453, 229);
    QFont windowFont(QStringLiteral("微软雅黑"));
    windowFont.setPixelSize(13);
    setFont(windowFont);

    imgMain = new QLabel(this);
    imgMain->setGeometry(0, 0, 115, 229);
    // The label is sized before the picture is drawn, so bannerPicture gets the label's 115x229.
    imgMain->setPixmap(bannerPicture(imgMain->size()));

    lblUpdateHint = new QLabel(this);
    lblUpdateHint->setTextFormat(Qt::PlainText); // the server's update message among others
    lblUpdateHint->setGeometry(117, 60, 336, 39);
    lblUpdateHint->setAlignment(Qt::AlignCenter);
    lblUpdateHint->setWordWrap(true);

    Label3 = new QLabel(QStringLiteral("下载进度"), this);
    Label3->setGeometry(117, 130, 56, 20);
    pbTotal = new QProgressBar(this);
    pbTotal->setGeometry(173, 130, 276, 20);
    // This range lasts only until the run sets its own maximum through setProgressMaximum.
    pbTotal->setRange(0, 6);
    pbTotal->setValue(0);

    btnConfig = new QToolButton(this);
    btnConfig->setGeometry(-4, 210, 23, 22);
    btnConfig->setAutoRaise(true);
    btnConfig->setIcon(configGlyph());
    btnConfig->setToolTip(QStringLiteral("配置"));
    connect(btnConfig, &QToolButton::clicked, this, &UpdaterWindow::btnConfigClick);

    // Kept for their enabled state (it tells whether a run is going on); never shown.
    btnUpdate = new QPushButton(QStringLiteral("检查更新"), this);
    btnForceUpdate = new QPushButton(QStringLiteral("强制更新"), this);
    btnExit = new QPushButton(QStringLiteral("退出"), this);
    for (QPushButton* button : {btnUpdate, btnForceUpdate, btnExit})
        button->hide();
    // Both hidden run buttons lead to the same runUpdate. The exit button asks first.
    connect(btnUpdate, &QPushButton::clicked, this, &UpdaterWindow::runUpdate);
    connect(btnForceUpdate, &QPushButton::clicked, this, &UpdaterWindow::runUpdate);
    connect(btnExit, &QPushButton::clicked, this, &UpdaterWindow::btnExitClick);
}

bool UpdaterWindow::askYesNo(QWidget* parent, const QString& title, const QString& text, bool error,
                             bool stayOnTop) {
    // error picks the critical icon and stayOnTop keeps the box above other windows; the result is
    // true only for the button captioned 是.
    PlainMessageBox box(error ? QMessageBox::Critical : QMessageBox::Question, title, text,
                        QMessageBox::Yes | QMessageBox::No, parent);
    if (stayOnTop)
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("是"));
    box.button(QMessageBox::No)->setText(QStringLiteral("否"));
    return box.exec() == QMessageBox::Yes;
}

void UpdaterWindow::setUpdateInfoUrl(const QString& url) {
    m_run.setManifestUrl(url);
}

void UpdaterWindow::setRunButtonsEnabled(bool enabled) {
    btnUpdate->setEnabled(enabled);
    btnForceUpdate->setEnabled(enabled);
}

void UpdaterWindow::runUpdate() {
    // processEvents during a run can deliver a timer tick or a click that lands here again; this
    // return keeps runs from nesting.
    if (m_run.running())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The disabled buttons are how btnExitClick tells that a run is going on.
    setRunButtonsEnabled(false);
    m_run.setUserAgent(systemBrowserUserAgent());
    const UpdateRun::Result result = m_run.run();
    setRunButtonsEnabled(true);
    QApplication::restoreOverrideCursor();
    // The bar goes back to zero whatever the result.
    pbTotal->setValue(0);
    switch (result) {
    case UpdateRun::Result::NothingToDo:
    case UpdateRun::Result::Updated:
    case UpdateRun::Result::Aborted:
        // These results close the window. If a new copy of the program was staged, closeEvent then
        // starts the replacement.
        close();
        return;
    case UpdateRun::Result::RetryLater:
        // The same timer tries again one second later; Failed leaves the window open with the
        // run's last hint.
        tmrCheckUpdate.start();
        break;
    case UpdateRun::Result::Failed:
        break;
    }
    // A close asked for during the run waited for it to return.
    if (m_closeRequested)
        close();
}

void UpdaterWindow::btnConfigClick() {
    // programFolder is joined without a separator, so it is expected to end with one.
    QSettings ini(m_run.programFolder() + QStringLiteral("Update.ini"), QSettings::IniFormat);
    const QString key = QStringLiteral("Web/UpdateInfoUrl");
    const QString old = ini.value(key).toString();
    bool accepted = false;
    const QString answer =
        QInputDialog::getText(this, QStringLiteral("请输入UpdateInfo.xml的下载路径"),
                              QStringLiteral("URL"), QLineEdit::Normal, old, &accepted);
    // On cancel the old value is written back, so an absent key becomes an empty one. The new
    // address is only stored here and is not handed to m_run.
    ini.setValue(key, accepted ? answer.trimmed() : old);
}

void UpdaterWindow::btnExitClick() {
    // Idle means both run buttons are enabled, and runUpdate disables them only for the length of
    // a run.
    const bool idle = btnUpdate->isEnabled() && btnForceUpdate->isEnabled();
    const QString question = idle ? QStringLiteral("确认要退出程序吗？")
                                  : QStringLiteral("文件还没有下载完毕，确认要中断吗？");
    const bool yes = askYesNo(this, kCaption, question);
    // No leaves everything as it is. Yes closes an idle window, or asks a running transfer to
    // abort, and runUpdate handles what the run then returns.
    if (idle && yes)
        close();
    else if (!idle && yes)
        m_run.requestAbort();
}

QString UpdaterWindow::hintText() const {
    return lblUpdateHint->text();
}

int UpdaterWindow::progressValue() const {
    return pbTotal->value();
}

int UpdaterWindow::progressMaximum() const {
    return pbTotal->maximum();
}

void UpdaterWindow::showHint(const QString& text) {
    lblUpdateHint->setText(text);
    // repaint draws at once, because during the synchronous run the event loop may not reach a
    // scheduled update before the next step.
    lblUpdateHint->repaint();
}

void UpdaterWindow::setProgressMaximum(qint64 maximum) {
    // Sizes beyond int are capped at INT_MAX because QProgressBar takes int; positions are clamped
    // to whatever maximum results.
    pbTotal->setMaximum(int(qMin<qint64>(maximum, INT_MAX)));
}

void UpdaterWindow::setProgressPosition(qint64 position) {
    // Positions above the maximum are clamped, so the bar never reads more than full.
    pbTotal->setValue(int(qMin<qint64>(position, pbTotal->maximum())));
}

void UpdaterWindow::processEvents() {
    // Paint events, clicks and close events reach the window through this during a run; that is
    // how closeEvent can run while m_run.running() is true.
    QCoreApplication::processEvents();
}

void UpdaterWindow::showMessage(const QString& text, Icon icon) {
    PlainMessageBox::show(this, icon == Icon::Error ? QMessageBox::Critical
                                                    : QMessageBox::Information,
                          kCaption, text);
}

bool UpdaterWindow::askToContinue(const QString& text) {
    // The user is closing the window: that is the answer No.
    if (m_closeRequested)
        return false;
    // Asked with the critical icon; true lets the run go on.
    return askYesNo(this, kCaption, text, true);
}

QString UpdaterWindow::askFtpPassword() {
    // The password is typed masked; a cancelled dialog returns a null string.
    return QInputDialog::getText(this, QStringLiteral("输入框"),
                                 QStringLiteral("请输入登陆ftp密码"), QLineEdit::Password);
}

void UpdaterWindow::openProgram(const QString& path) {
    // The path is handed to the desktop's handler for that file, not started as a child process.
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void UpdaterWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    // Each showing schedules one check a second later.
    tmrCheckUpdate.start();
}

void UpdaterWindow::closeEvent(QCloseEvent* event) {
    if (m_run.running()) {
        // The run is still on the call stack: closing is the exit button's question; on 是 the
        // transfer stops and the window closes when the run returns.
        event->ignore();
        // A close during the question, or after an abort was already asked for, is ignored, so
        // only one question is open at a time.
        if (m_closeRequested || m_asking)
            return;
        m_asking = true;
        const bool stop =
            askYesNo(this, kCaption, QStringLiteral("文件还没有下载完毕，确认要中断吗？"));
        m_asking = false;
        // The question runs its own event loop, so the run may have ended meanwhile; then an
        // ordinary close is enough.
        if (stop && m_run.running()) {
            m_closeRequested = true;
            m_run.requestAbort();
        } else if (stop) {
            close(); // the run ended while the question was open
        }
        return;
    }
    // Reset so that a later showing starts with no pending close. The timer stops so a closed
    // window does not start a check.
    m_closeRequested = false;
    tmrCheckUpdate.stop();
    event->accept();
    // Only when the run staged a new copy of this program and its own file still exists. The
    // script gets both paths, and then the whole application quits, not only this window.
    if (m_run.ownExecutableStaged() && QFileInfo::exists(m_run.ownExecutable())) {
        writeAndStartReplaceScript(m_run.ownExecutable(), m_run.stagedExecutable());
        QCoreApplication::quit();
    }
}
