/*
 * Builds the settings dialog (two radio buttons for the dedup rule, a key group and a save button)
 * and ties its controls to AppSettings in both directions. The constructor's order matters.
 * Controls are built, edition captions applied and stored values shown before any signal is bound,
 * so filling the controls writes nothing back. After binding, a toggled button or a typed key goes
 * straight to AppSettings, and AppSettings::changed refreshes the controls through showSettings.
 * Saving stores the settings and hides the dialog; a failed save leaves it open.
 */
#include "settings/settings.h"

#include "common/MyFunction.h"
#include "settings/AppSettings.h"
#include "settings/LinkLabel.h"
#include "settings/SettingsCaptions.h"

#include <QDesktopServices>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Joined by keyRegistrationUrl into a fixed registration address that does not depend on the site
// base.
const QString kTencentDeveloperSite = u"https://lbs.qq.com"_s;
const QString kGettingStartedPath = u"/guides/startup.html"_s;

// Passes the remaining arguments to the widget's constructor and sets the object name. A widget
// created without a parent gets one when its layout is installed.
template <typename Widget, typename... Args>
Widget* named(const QString& objectName, Args&&... args) {
    auto* widget = new Widget(std::forward<Args>(args)...);
    widget->setObjectName(objectName);
    return widget;
}

} // namespace

TForm5::TForm5(AppSettings& settings, const QString& siteBaseUrl, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_settings(settings), m_siteBaseUrl(siteBaseUrl) {
    setWindowTitle(u"参数设置"_s);
    setFixedSize(741, 387);
    buildControls();
    applyEditionCaptions(editionId());
    showSettings();
    bindToSettings();
}

void TForm5::buildControls() {
    m_GroupBox1 = named<QGroupBox>(u"GroupBox1"_s, u"去重算法选择"_s, this);
    m_RadioButton3 = named<QRadioButton>(u"RadioButton3"_s, u"标题、地址、电话都一样的去重"_s);
    m_RadioButton4 = named<QRadioButton>(u"RadioButton4"_s, u"电话一样的去重"_s);
    // Starts with one rule chosen, before showSettings shows the stored rule.
    m_RadioButton3->setChecked(true);
    auto* ruleLayout = new QHBoxLayout(m_GroupBox1);
    ruleLayout->addWidget(m_RadioButton3);
    ruleLayout->addWidget(m_RadioButton4);
    ruleLayout->addStretch();

    m_GroupBox2 = named<QGroupBox>(u"GroupBox2"_s, this);
    m_MlSkinLabel1 = named<QLabel>(u"MlSkinLabel1"_s, u"Key : "_s);
    m_keyEdit = named<QLineEdit>(u"keyEdit"_s);
    m_MlSkinLabel2 = named<QLabel>(u"MlSkinLabel2"_s, u"（必填）"_s);
    m_MlSkinLabel2->setStyleSheet(u"color: red;"_s);
    // This label and MlSkinLabel6 get their text from applyEditionCaptions, which differs by
    // edition.
    m_MlSkinLabel3 = named<QLabel>(u"MlSkinLabel3"_s);
    m_MlSkinLabel4 = named<QLabel>(u"MlSkinLabel4"_s, u"目前每个key每天可以使用5万次请求"_s);
    m_MlSkinLabel5 = named<LinkLabel>(u"MlSkinLabel5"_s, u"查看教程"_s);
    m_MlSkinLabel6 = named<LinkLabel>(u"MlSkinLabel6"_s, QString());
    auto* links = new QHBoxLayout;
    links->addWidget(m_MlSkinLabel5);
    links->addWidget(m_MlSkinLabel6);
    links->addStretch();
    auto* keyLayout = new QGridLayout(m_GroupBox2);
    keyLayout->addWidget(m_MlSkinLabel1, 0, 0);
    keyLayout->addWidget(m_keyEdit, 0, 1);
    keyLayout->addWidget(m_MlSkinLabel2, 0, 2);
    keyLayout->addWidget(m_MlSkinLabel3, 1, 1, 1, 2);
    keyLayout->addWidget(m_MlSkinLabel4, 2, 1, 1, 2);
    keyLayout->addLayout(links, 3, 1, 1, 2);

    m_saveBtn = named<QPushButton>(u"saveBtn"_s, u"保存"_s, this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_saveBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_GroupBox1);
    layout->addWidget(m_GroupBox2);
    layout->addStretch();
    layout->addLayout(buttons);

    connect(m_saveBtn, &QPushButton::clicked, this, &TForm5::saveBtnClick);
    connect(m_MlSkinLabel5, &LinkLabel::clicked, this, &TForm5::MlSkinLabel5Click);
    connect(m_MlSkinLabel6, &LinkLabel::clicked, this, &TForm5::MlSkinLabel6Click);
}

void TForm5::bindToSettings() {
    // Only the button turning on stores a mode, so the switch-off of the other button stores
    // nothing.
    connect(m_RadioButton3, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked)
            m_settings.setDedupMode(AppSettings::DedupMode::AllFields);
    });
    connect(m_RadioButton4, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked)
            m_settings.setDedupMode(AppSettings::DedupMode::Phone);
    });
    // Every keystroke stores the key. Through the changed connection below this comes back to
    // showSettings, and its text comparison stops the echo.
    connect(m_keyEdit, &QLineEdit::textChanged, &m_settings, &AppSettings::setKey);
    connect(&m_settings, &AppSettings::changed, this, &TForm5::showSettings);
}

void TForm5::showSettings() {
    const bool phone = m_settings.phoneDedup();
    // Any mode that is not phone dedup shows as the all-fields button.
    m_RadioButton3->setChecked(!phone);
    m_RadioButton4->setChecked(phone);
    // Only a change from elsewhere is copied, so typing keeps its cursor position.
    if (m_keyEdit->text() != m_settings.key())
        m_keyEdit->setText(m_settings.key());
}

void TForm5::applyEditionCaptions(const QString& edition) {
    const SettingsCaptions captions = settingsCaptions(edition);
    // Public, so the edition can change after construction. Hiding the key group also hides the
    // key field and both links inside it.
    m_GroupBox2->setTitle(captions.keyGroupTitle);
    m_MlSkinLabel3->setText(captions.keyExampleHint);
    m_MlSkinLabel6->setText(captions.registerLinkText);
    m_MlSkinLabel5->setVisible(captions.tutorialLinkVisible);
    m_GroupBox2->setVisible(captions.keyGroupVisible);
}

void TForm5::setSiteBaseUrl(const QString& siteBaseUrl) {
    m_siteBaseUrl = siteBaseUrl;
}

QUrl TForm5::tutorialUrl() const {
    // Built from the current base on each call, so a setSiteBaseUrl takes effect at the next
    // click.
    return QUrl(m_siteBaseUrl + keyTutorialPath());
}

QUrl TForm5::keyRegistrationUrl() {
    return QUrl(kTencentDeveloperSite + kGettingStartedPath);
}

void TForm5::FormShow() {
    // Centres on the current screen on the first show only, so where the user moves the dialog is
    // kept on later shows. Focus goes to save on every show.
    if (!m_centred) {
        m_centred = true;
        if (const QScreen* desktop = screen())
            move(desktop->availableGeometry().center() - rect().center());
    }
    m_saveBtn->setFocus();
}

void TForm5::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TForm5::saveBtnClick() {
    // Failure is reported by save's return value; nothing is thrown here.
    if (!m_settings.save()) {
        // Keep the dialog open: the user's values are still in effect but not stored.
        QMessageBox::warning(this, u"提示"_s,
                             u"无法保存设置文件 app\\app.ini，设置只在本次运行中有效。"_s);
        return;
    }
    hide();
}

void TForm5::MlSkinLabel5Click() {
    QDesktopServices::openUrl(tutorialUrl());
}

void TForm5::MlSkinLabel6Click() {
    QDesktopServices::openUrl(keyRegistrationUrl());
}
