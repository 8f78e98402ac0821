/*
 * Drives the settings dialog against an AppSettings loaded from an empty temporary folder. The
 * tests cover its captions and size, the two-way link between its controls and the live settings,
 * saving to the ini file, and its two link actions. The fixture builds the dialog with a local
 * base address, which the tutorial link is expected to extend. Widgets are looked up by object
 * name, and a missing name fails the check with that name.
 */
#include "gui/SettingsDialog.h"

#include "settings/AppSettings.h"

#include <QDesktopServices>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Stands in for the system browser: records the addresses the dialog opens.
class OpenedUrls : public QObject {
    Q_OBJECT

public:
    // In the order the dialog opened them.
    QList<QUrl> urls;

public slots:
    // setUrlHandler refers to this slot by the string "open", so it must stay a slot with this
    // name.
    void open(const QUrl& url) { urls << url; }
};

class SettingsDialogTest : public ::testing::Test {
protected:
    // Each test gets its own settings, read from its own empty folder.
    void SetUp() override { m_settings.load(m_dir.path()); }

    // Returns the child with that object name; when there is none, it records a failure carrying
    // the name.
    template <typename Widget> Widget* control(const QString& name) {
        Widget* widget = m_form.findChild<Widget*>(name);
        EXPECT_NE(widget, nullptr) << qPrintable(name);
        return widget;
    }

    QTemporaryDir m_dir;
    AppSettings m_settings;
    // Declared after m_settings because members are built in declaration order, and the dialog is
    // built from the settings.
    SettingsDialog m_form{m_settings, u"http://127.0.0.1:8765"_s};
};

} // namespace

TEST_F(SettingsDialogTest, ShowsItsCaptionsForThisEdition) {
    EXPECT_EQ(m_form.windowTitle(), u"参数设置"_s);
    // The form's own size, with room below for the shared collection's group.
    EXPECT_EQ(m_form.size(), QSize(741, 497));
    EXPECT_EQ(control<QGroupBox>(u"GroupBox1"_s)->title(), u"去重算法选择"_s);
    EXPECT_EQ(control<QGroupBox>(u"GroupBox2"_s)->title(), u"腾讯地图需要一个key才能使用"_s);
    EXPECT_EQ(control<QRadioButton>(u"RadioButton3"_s)->text(), u"标题、地址、电话都一样的去重"_s);
    EXPECT_EQ(control<QRadioButton>(u"RadioButton4"_s)->text(), u"电话一样的去重"_s);
    EXPECT_EQ(control<QLabel>(u"MlSkinLabel1"_s)->text(), u"Key : "_s);
    EXPECT_EQ(control<QLabel>(u"MlSkinLabel2"_s)->text(), u"（必填）"_s);
    EXPECT_EQ(control<QLabel>(u"MlSkinLabel6"_s)->text(), u"去注册腾讯地图Key"_s);
    EXPECT_EQ(control<QPushButton>(u"saveBtn"_s)->text(), u"保存"_s);
    m_form.show();
    EXPECT_FALSE(control<QLabel>(u"MlSkinLabel5"_s)->isVisible());
    EXPECT_TRUE(control<QLabel>(u"MlSkinLabel6"_s)->isVisible());
}

TEST_F(SettingsDialogTest, ControlsAreTheLiveSettings) {
    EXPECT_TRUE(control<QRadioButton>(u"RadioButton3"_s)->isChecked());
    control<QRadioButton>(u"RadioButton4"_s)->click();
    EXPECT_TRUE(m_settings.phoneDedup());

    // Typed text reaches the settings untrimmed: key() gives " ABC " as typed, while keys() splits
    // the lines and trims each one.
    QTest::keyClicks(control<QPlainTextEdit>(u"keyEdit"_s), u" ABC "_s);
    EXPECT_EQ(m_settings.key(), u" ABC "_s);
    QTest::keyClick(control<QPlainTextEdit>(u"keyEdit"_s), Qt::Key_Return);
    QTest::keyClicks(control<QPlainTextEdit>(u"keyEdit"_s), u"DEF"_s);
    EXPECT_EQ(m_settings.keys(), (QStringList{u"ABC"_s, u"DEF"_s}));

    // The run control fills in the default key through the settings: the field follows.
    m_settings.setKey(AppSettings::defaultKey());
    // The link runs the other way too: a change made through the settings shows in the field at
    // once.
    EXPECT_EQ(control<QPlainTextEdit>(u"keyEdit"_s)->toPlainText(), AppSettings::defaultKey());
    m_settings.setDedupMode(AppSettings::DedupMode::AllFields);
    EXPECT_TRUE(control<QRadioButton>(u"RadioButton3"_s)->isChecked());
    // No change so far has written the ini file; only saving does.
    EXPECT_FALSE(QFile::exists(AppSettings::iniPathIn(m_dir.path())));
}

TEST_F(SettingsDialogTest, SaveWritesTheFileAndHides) {
    m_form.show();
    // Focus starts on the save button once the dialog is shown.
    EXPECT_EQ(m_form.focusWidget(), control<QPushButton>(u"saveBtn"_s));
    control<QRadioButton>(u"RadioButton4"_s)->click();
    // Spaces and the blank line are dropped on save: reloading gives KEY-1 and KEY-2, and the
    // trimmed key is the first of them.
    control<QPlainTextEdit>(u"keyEdit"_s)->setPlainText(u" KEY-1 \n\nKEY-2\n"_s);
    control<QPushButton>(u"saveBtn"_s)->click();
    EXPECT_FALSE(m_form.isVisible());

    AppSettings reloaded;
    reloaded.load(m_dir.path());
    EXPECT_TRUE(reloaded.phoneDedup());
    EXPECT_EQ(reloaded.keys(), (QStringList{u"KEY-1"_s, u"KEY-2"_s}));
    EXPECT_EQ(reloaded.trimmedKey(), u"KEY-1"_s);
}

TEST_F(SettingsDialogTest, LinksOpenTheTutorialAndTheRegistrationPage) {
    OpenedUrls opened;
    // Both schemes go to the recorder so nothing opens a browser. The handlers are removed before
    // the check so later tests are not affected.
    QDesktopServices::setUrlHandler(u"http"_s, &opened, "open");
    QDesktopServices::setUrlHandler(u"https"_s, &opened, "open");
    m_form.openTutorial();
    m_form.openKeyRegistration();
    QDesktopServices::unsetUrlHandler(u"http"_s);
    QDesktopServices::unsetUrlHandler(u"https"_s);
    EXPECT_EQ(opened.urls, QList<QUrl>({QUrl(u"http://127.0.0.1:8765/tengxunKeyReg.html"_s),
                                        QUrl(u"https://lbs.qq.com/guides/startup.html"_s)}));
}

#include "SettingsDialogTest.moc"
