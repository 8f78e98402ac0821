/*
 * Checks that the GUI speaks Chinese once UiLanguage::useChineseLocale has run, which each test
 * calls before it builds any widget. The areas covered are Qt's standard dialogs after Qt's
 * translations are installed, the embedded browser's language, the export dialog's save question
 * and the folder it remembers, the clear-data confirmation, and the site tab's own error page.
 * Code that opens a modal dialog blocks inside that dialog's event loop until it closes, so each
 * test first arms whenModalShows and only then clicks. A timer inside that nested loop then
 * answers the dialog. hasLatinLetters strips keyboard mnemonics before looking for Latin letters,
 * and saveShot optionally keeps a picture of each checked screen.
 */
#include "support/ClosedPort.h"
#include "support/CoreFixture.h"

#include "common/UiLanguage.h"
#include "core/RecordIntake.h"
#include "export/ArchiveRecordSource.h"
#include "gui/ExportDialog.h"
#include "gui/InfoTabs.h"
#include "gui/MainWindow.h"
#include "gui/widgets/PlainMessageBox.h"
#include "net/ServiceHosts.h"
#include "records/RecordGridModel.h"
#include "store/RecordArchive.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Saves a picture of the widget into the folder DVZ_SHOT_FOLDER names (when it is set), for
// people to look at.
void saveShot(QWidget* widget, const QString& name) {
    // An unset or empty variable saves nothing; mkpath also returns true when the folder already
    // exists, so repeated runs overwrite the same file names.
    const QString folder = qEnvironmentVariable("DVZ_SHOT_FOLDER");
    if (!folder.isEmpty() && QDir().mkpath(folder))
        widget->grab().save(QDir(folder).filePath(name + u".png"_s));
}

// Runs answer on the next modal dialog as soon as it shows (the code that opens it blocks in its
// own event loop until then).
void whenModalShows(std::function<void(QWidget*)> answer) {
    // Parenting to qApp keeps the timer alive after this function returns. The answer cannot run
    // after the click, because the click only returns once the dialog has closed.
    auto* poll = new QTimer(qApp);
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, answer = std::move(answer)] {
        QWidget* modal = QApplication::activeModalWidget();
        // A modal widget can be active before it is shown, so polling goes on until it is visible
        // and the answer acts on a dialog on screen.
        if (!modal || !modal->isVisible())
            return;
        // The timer stops before answering, so each call answers exactly one dialog; deleteLater
        // defers freeing it until control leaves its own timeout handler.
        poll->stop();
        poll->deleteLater();
        answer(modal);
    });
    poll->start();
}

// Letters of the text as shown: the keyboard mnemonics («(&N)», «&») do not count.
bool hasLatinLetters(const QString& text) {
    // For example "保存(&S)" becomes "保存" and passes, while "&Save" becomes "Save" and is caught. A
    // bare "&" is dropped wherever it stands. Both patterns are static, so they are compiled once.
    static const QRegularExpression mnemonic(u"\\(&.\\)|&"_s);
    static const QRegularExpression latin(u"[A-Za-z]"_s);
    return QString(text).remove(mnemonic).contains(latin);
}

} // namespace

// Qt's own dialogs speak Chinese once the program has loaded Qt's translations, and the
// embedded browser takes zh-CN as its language.
TEST(UiLanguage, QtTextsAndTheBrowserAreChinese) {
    UiLanguage::useChineseLocale();
    // Any entry in the returned list fails the test; the message says where Qt's Chinese
    // translation files come from.
    EXPECT_EQ(UiLanguage::installQtTranslations(*qApp), QStringList())
        << "Qt's Chinese translations are missing (Debian package qt6-translations-l10n)";

    PlainMessageBox box(QMessageBox::Information, u"提示"_s, u"已导出 3 条数据"_s, QMessageBox::Ok);
    // "确定" comes from Qt's own translation of the standard Ok button, not from the program's
    // texts.
    EXPECT_EQ(box.button(QMessageBox::Ok)->text(), u"确定"_s);
    box.setVisible(true);
    saveShot(&box, u"message_box"_s);

    QFileDialog files(nullptr, u"保存导出文件"_s);
    // Without this a platform dialog could be used, whose labels and button box are not Qt
    // children that findChildren could reach.
    files.setOption(QFileDialog::DontUseNativeDialog);
    files.setAcceptMode(QFileDialog::AcceptSave);
    const QList<QLabel*> labels = files.findChildren<QLabel*>();
    ASSERT_FALSE(labels.isEmpty());
    // Empty labels pass, since hasLatinLetters finds nothing in them.
    for (const QLabel* label : labels)
        EXPECT_FALSE(hasLatinLetters(label->text())) << label->text().toStdString();
    const auto* buttons = files.findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    for (const QAbstractButton* button : buttons->buttons())
        EXPECT_FALSE(hasLatinLetters(button->text())) << button->text().toStdString();

    // runJavaScript answers asynchronously, so the callback fills language and qWaitFor spins the
    // event loop for up to 20 seconds until it is set.
    QWebEnginePage page;
    QString language;
    page.runJavaScript(u"navigator.language"_s,
                       [&](const QVariant& result) { language = result.toString(); });
    EXPECT_TRUE(QTest::qWaitFor([&] { return !language.isEmpty(); }, 20000));
    EXPECT_EQ(language, u"zh-CN"_s);
}

// The export's save question is Qt's file dialog, in Chinese, opening in the folder the last
// export went to.
TEST(UiLanguage, ExportSaveDialogIsChineseAndStartsWhereTheLastExportWent) {
    UiLanguage::useChineseLocale();
    UiLanguage::installQtTranslations(*qApp);
    CoreFixture f;
    // One record is offered and flushed, so the database file already holds it when the dialog's
    // source reads it; the message below then reports 1.
    f.core().intake().offer(u"甲店"_s, u"13800000001"_s, u"长安街1号"_s, u"北京市"_s, u"餐饮"_s, {},
                            {}, {});
    f.core().intake().flush();
    const QString database = f.core().paths().databaseFile;
    // The dialog gets a factory that builds an ArchiveRecordSource over the fixture's database
    // file.
    ExportDialog form([database] { return std::make_unique<ArchiveRecordSource>(database); });
    QStringList messages;
    // The hook collects the dialog's reports in messages, so the test can count them.
    form.setMessageHook([&](const QString& msg) { messages << msg; });
    form.show();
    const QString target = QDir(f.folder()).filePath(u"导出的数据.xlsx"_s);
    // Each run arms the modal watcher before the click, because the click blocks in the file
    // dialog. It then waits until the export has finished before the next step.
    const auto exportOnce = [&](const std::function<void(QFileDialog*)>& answer) {
        whenModalShows([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            answer(dialog);
        });
        form.findChild<QPushButton*>(u"exportBtn"_s)->click();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !form.isExporting(); }, 20000));
    };
    exportOnce([&](QFileDialog* dialog) {
        // The first dialog must not already start in the fixture folder; otherwise the second
        // export's check could not show that the folder was remembered.
        EXPECT_NE(QDir(dialog->directory()).canonicalPath(), QDir(f.folder()).canonicalPath());
        dialog->selectFile(target);
        static_cast<QDialog*>(dialog)->accept(); // as the save button does
    });
    ASSERT_EQ(messages.size(), 1);
    // The report starts with the number of exported records, here the single record offered above.
    EXPECT_TRUE(messages[0].startsWith(u"已导出 1 条数据"_s)) << messages[0].toStdString();
    exportOnce([&](QFileDialog* dialog) {
        // The second dialog opens in the folder of target, the file the first export wrote.
        EXPECT_EQ(QDir(dialog->directory()).canonicalPath(), QDir(f.folder()).canonicalPath());
        for (const QLabel* label : dialog->findChildren<QLabel*>())
            EXPECT_FALSE(hasLatinLetters(label->text())) << label->text().toStdString();
        saveShot(dialog, u"export_save_dialog"_s);
        // Rejecting is the cancel path; the check after this call expects no new message.
        dialog->reject();
    });
    EXPECT_EQ(messages.size(), 1) << "a cancelled save writes nothing and says nothing";
}

// 清空数据 deletes the archive: with records kept the window asks first, Enter answers 否 and
// keeps every record, 是 clears.
TEST(UiLanguage, ClearAsksAndEnterKeepsTheRecords) {
    UiLanguage::useChineseLocale();
    UiLanguage::installQtTranslations(*qApp);
    CoreFixture f;
    // Three shops with distinct phone numbers, so the count asked about below is 3.
    const std::pair<QString, QString> shops[] = {{u"甲店"_s, u"13800000001"_s},
                                                 {u"乙店"_s, u"13800000002"_s},
                                                 {u"丙店"_s, u"13800000003"_s}};
    for (const auto& [title, phone] : shops)
        f.core().intake().offer(title, phone, u"长安街1号"_s, u"北京市"_s, u"餐饮"_s, {}, {}, {});
    f.core().intake().flush();
    ASSERT_EQ(f.core().archive().count(), 3);
    // The window is built only after the archive holds all three records, so its first view
    // already shows them.
    MainWindow window(f.core());
    window.show();

    QString question;
    // Return on this box activates its default button. The check on that button's text proves that
    // Enter means "no".
    whenModalShows([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        question = box->text();
        EXPECT_EQ(box->defaultButton()->text(), u"否"_s);
        saveShot(box, u"clear_confirmation"_s);
        QTest::keyClick(box, Qt::Key_Return);
    });
    window.clearButton->click();
    // The question embeds the archive's count, 3 here, and warns that unexported records go too.
    EXPECT_EQ(question, u"将删除已采集的 3 条数据（未导出的数据也会删除），是否继续？"_s);
    EXPECT_EQ(f.core().archive().count(), 3);
    // After "no", the archive, the panel's count and the grid all still show three records, the
    // third being 丙店.
    EXPECT_EQ(f.core().panel().recordCount, 3);
    EXPECT_EQ(f.core().records().cell(3, GridColumn::Title), u"丙店"_s);

    whenModalShows([](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        // This time the answer is given by clicking 是 directly rather than by key.
        box->button(QMessageBox::Yes)->click();
    });
    window.clearButton->click();
    EXPECT_EQ(f.core().archive().count(), 0);
    // Clearing also resets the visible counter label and empties the grid's first title cell.
    EXPECT_EQ(window.recordCountLabel->text(), u"0"_s);
    EXPECT_TRUE(f.core().records().cell(1, GridColumn::Title).isEmpty());
}

// Without its site the tab shows the program's own page, in Chinese, with the reason.
TEST(UiLanguage, SiteTabSaysInChineseWhyTheSiteDidNotOpen) {
    UiLanguage::useChineseLocale();
    ServiceHosts hosts = ServiceHosts::defaults();
    // The site base points at a loopback port from closedLoopbackPort, so the connection cannot be
    // made.
    hosts.setBase(u"site"_s, u"http://127.0.0.1:%1"_s.arg(closedLoopbackPort()));
    WebSiteTab tab(hosts);
    tab.resize(800, 500);
    tab.show();
    // loadOnce must have created the view; the assertion guards the dereferences that follow.
    tab.loadOnce();
    ASSERT_NE(tab.view(), nullptr);
    // The title of the program's own error page is the signal that loading has given up; on
    // timeout the actual title is printed.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return tab.view()->title() == u"无法打开官方网站"_s; }, 20000))
        << tab.view()->title().toStdString();
    QString text;
    // toPlainText is asynchronous like runJavaScript, hence the wait for a non-empty text.
    tab.view()->page()->toPlainText([&](const QString& t) { text = t; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return !text.isEmpty(); }, 20000));
    EXPECT_TRUE(text.contains(u"原因：无法连接服务器"_s)) << text.toStdString();
    saveShot(&tab, u"site_tab_unreachable"_s);
}
