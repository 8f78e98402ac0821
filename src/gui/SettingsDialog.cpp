/*
 * Builds the settings dialog and ties it to AppSettings both ways. bindToSettings makes the dedup
 * radios and the key field write each change at once, and AppSettings' changed signal calls
 * showSettings to copy stored values back. The constructor's order matters: the controls must
 * exist before the edition captions set their texts, and showSettings fills the controls before
 * the bindings are connected, so that first fill writes nothing back. The shared database address
 * works differently. It is taken only on save, after its form is checked, and its password goes to
 * PostgreSQL's password file rather than into the settings.
 */
#include "gui/SettingsDialog.h"

#include "common/ProductInfo.h"
#include "gui/widgets/LinkLabel.h"
#include "settings/AppSettings.h"
#include "settings/SettingsCaptions.h"
#include "store/PgPasswordFile.h"
#include "store/SharedAddress.h"

#include <QDesktopServices>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

const QString kTencentDeveloperSite = u"https://lbs.qq.com"_s;
const QString kGettingStartedPath = u"/guides/startup.html"_s;

// Forwards the constructor arguments unchanged and sets the object name. A widget made without a
// parent is reparented when it is added to a layout.
template <typename Widget, typename... Args>
Widget* named(const QString& objectName, Args&&... args) {
    auto* widget = new Widget(std::forward<Args>(args)...);
    widget->setObjectName(objectName);
    return widget;
}

} // namespace

SettingsDialog::SettingsDialog(AppSettings& settings, const QString& siteBaseUrl, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_settings(settings), m_siteBaseUrl(siteBaseUrl) {
    setWindowTitle(u"参数设置"_s);
    setFixedSize(741, 497);
    buildControls();
    // The captions chosen for the edition may hide the whole key group or the tutorial link, and
    // they give the register link its text.
    applyEditionCaptions(editionId());
    showSettings();
    bindToSettings();
}

void SettingsDialog::buildControls() {
    m_dedupGroup = named<QGroupBox>(u"GroupBox1"_s, u"去重算法选择"_s, this);
    m_allFieldsDedupRadio =
        named<QRadioButton>(u"RadioButton3"_s, u"标题、地址、电话都一样的去重"_s);
    m_phoneDedupRadio = named<QRadioButton>(u"RadioButton4"_s, u"电话一样的去重"_s);
    // Checked before showSettings runs, so the pair never shows with neither button checked;
    // inside one group box the two radios exclude each other.
    m_allFieldsDedupRadio->setChecked(true);
    auto* ruleLayout = new QHBoxLayout(m_dedupGroup);
    ruleLayout->addWidget(m_allFieldsDedupRadio);
    ruleLayout->addWidget(m_phoneDedupRadio);
    ruleLayout->addStretch();

    m_keyGroup = named<QGroupBox>(u"GroupBox2"_s, this);
    m_keyLabel = named<QLabel>(u"MlSkinLabel1"_s, u"Key : "_s);
    // Several keys, one a line: requests take them in turn and skip one whose quota is used up.
    m_keyEdit = named<QPlainTextEdit>(u"keyEdit"_s);
    m_keyEdit->setPlaceholderText(u"一行一个key，可以填多个"_s);
    m_keyEdit->setTabChangesFocus(true);
    // Four text lines plus both frames and a little padding, so about four keys show before the
    // box scrolls.
    m_keyEdit->setFixedHeight(m_keyEdit->fontMetrics().lineSpacing() * 4 +
                              2 * m_keyEdit->frameWidth() + 8);
    m_requiredLabel = named<QLabel>(u"MlSkinLabel2"_s, u"（必填）"_s);
    m_requiredLabel->setStyleSheet(u"color: red;"_s);
    m_keyExampleLabel = named<QLabel>(u"MlSkinLabel3"_s);
    m_quotaLabel = named<QLabel>(u"MlSkinLabel4"_s, u"目前每个key每天可以使用5万次请求"_s);
    m_tutorialLink = named<LinkLabel>(u"MlSkinLabel5"_s, u"查看教程"_s);
    // Starts with no text; applyEditionCaptions sets it right after buildControls returns.
    m_registerLink = named<LinkLabel>(u"MlSkinLabel6"_s, QString());
    auto* links = new QHBoxLayout;
    links->addWidget(m_tutorialLink);
    links->addWidget(m_registerLink);
    links->addStretch();
    auto* keyLayout = new QGridLayout(m_keyGroup);
    keyLayout->addWidget(m_keyLabel, 0, 0, Qt::AlignTop);
    keyLayout->addWidget(m_keyEdit, 0, 1);
    keyLayout->addWidget(m_requiredLabel, 0, 2, Qt::AlignTop);
    keyLayout->addWidget(m_keyExampleLabel, 1, 1, 1, 2);
    keyLayout->addWidget(m_quotaLabel, 2, 1, 1, 2);
    keyLayout->addLayout(links, 3, 1, 1, 2);

    m_saveButton = named<QPushButton>(u"saveBtn"_s, u"保存"_s, this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_saveButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_dedupGroup);
    layout->addWidget(m_keyGroup);
    // buildSharedGroup creates the address and password fields that showSettings and
    // takeSharedAddress use, so it must run before either of them.
    layout->addWidget(buildSharedGroup());
    layout->addStretch();
    layout->addLayout(buttons);

    connect(m_saveButton, &QPushButton::clicked, this, &SettingsDialog::save);
    connect(m_tutorialLink, &LinkLabel::clicked, this, &SettingsDialog::openTutorial);
    connect(m_registerLink, &LinkLabel::clicked, this, &SettingsDialog::openKeyRegistration);
}

// Several computers collecting into one PostgreSQL database: its address here, its password in
// the password file PostgreSQL's tools read, never in the program's folder.
QGroupBox* SettingsDialog::buildSharedGroup() {
    m_sharedGroup = named<QGroupBox>(u"sharedGroup"_s, u"共享采集（多台电脑采集到同一个数据库）"_s, this);
    m_sharedAddressEdit = named<QLineEdit>(u"sharedAddressEdit"_s);
    m_sharedAddressEdit->setPlaceholderText(u"postgresql://用户@服务器:5432/数据库"_s);
    m_sharedPasswordEdit = named<QLineEdit>(u"sharedPasswordEdit"_s);
    // The typed password is masked. It is cleared once stored, so the field never shows a password
    // that is already kept.
    m_sharedPasswordEdit->setEchoMode(QLineEdit::Password);
    m_sharedPasswordEdit->setPlaceholderText(u"不修改请留空"_s);
    auto* note = named<QLabel>(u"sharedPasswordNote"_s,
                               u"密码保存在本机用户的 PostgreSQL 密码文件里，不写入程序文件夹"_s);
    auto* grid = new QGridLayout(m_sharedGroup);
    grid->addWidget(new QLabel(u"数据库地址："_s), 0, 0);
    grid->addWidget(m_sharedAddressEdit, 0, 1);
    grid->addWidget(new QLabel(u"密码："_s), 1, 0);
    grid->addWidget(m_sharedPasswordEdit, 1, 1);
    grid->addWidget(note, 2, 1);
    return m_sharedGroup;
}

bool SettingsDialog::takeSharedAddress() {
    // Only the address is trimmed; the password is taken exactly as typed, blanks included.
    const QString address = m_sharedAddressEdit->text().trimmed();
    const QString password = m_sharedPasswordEdit->text();
    // An empty address turns shared collection off. Any password typed meanwhile is neither stored
    // nor cleared.
    if (address.isEmpty()) {
        m_settings.setSharedAddress(QString());
        return true;
    }
    // parse runs only when looksShared accepts the text; a rejection by either gives the same
    // warning below.
    const std::optional<SharedAddress> parts =
        SharedAddress::looksShared(address) ? SharedAddress::parse(address) : std::nullopt;
    if (!parts) {
        QMessageBox::warning(this, u"提示"_s,
                             u"共享采集的地址无效，应是 postgresql://用户@服务器:端口/数据库 的形式"_s);
        return false;
    }
    // A password inside the address is refused, because the address is stored in the settings
    // exactly as typed.
    if (!parts->password.isEmpty()) {
        QMessageBox::warning(this, u"提示"_s, u"数据库地址里不要写密码，请填在密码框里"_s);
        return false;
    }
    // An empty password box leaves any password already in the password file untouched, as its
    // placeholder says.
    if (!password.isEmpty()) {
        try {
            // If the password file cannot be written, the function returns before the address is
            // set, so a failed save changes neither address nor password.
            PgPasswordFile::store(*parts, password);
        } catch (const std::exception& e) {
            QMessageBox::warning(this, u"提示"_s, QString::fromUtf8(e.what()));
            return false;
        }
        m_sharedPasswordEdit->clear();
    }
    m_settings.setSharedAddress(address);
    return true;
}

void SettingsDialog::bindToSettings() {
    // toggled fires for both buttons on a switch. Only the button becoming checked writes, so each
    // switch writes the mode once.
    connect(m_allFieldsDedupRadio, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked)
            m_settings.setDedupMode(AppSettings::DedupMode::AllFields);
    });
    connect(m_phoneDedupRadio, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked)
            m_settings.setDedupMode(AppSettings::DedupMode::Phone);
    });
    // Each keystroke stores the whole text as the key; the check in showSettings keeps this round
    // trip from resetting the cursor.
    connect(m_keyEdit, &QPlainTextEdit::textChanged, this,
            [this] { m_settings.setKey(m_keyEdit->toPlainText()); });
    connect(&m_settings, &AppSettings::changed, this, &SettingsDialog::showSettings);
}

void SettingsDialog::showSettings() {
    // Once the bindings exist, a radio whose state changes here emits toggled and writes the mode
    // AppSettings already holds back into it.
    const bool phone = m_settings.phoneDedup();
    m_allFieldsDedupRadio->setChecked(!phone);
    m_phoneDedupRadio->setChecked(phone);
    // Only a change from elsewhere is copied, so typing keeps its cursor position.
    if (m_keyEdit->toPlainText() != m_settings.key())
        m_keyEdit->setPlainText(m_settings.key());
    // An address the user typed but has not saved is kept. setText also clears the modified flag,
    // and save clears it too, so later changes show again.
    if (!m_sharedAddressEdit->isModified())
        m_sharedAddressEdit->setText(m_settings.sharedAddress());
}

void SettingsDialog::applyEditionCaptions(const QString& edition) {
    const SettingsCaptions captions = settingsCaptions(edition);
    m_keyGroup->setTitle(captions.keyGroupTitle);
    m_keyExampleLabel->setText(captions.keyExampleHint);
    m_registerLink->setText(captions.registerLinkText);
    m_tutorialLink->setVisible(captions.tutorialLinkVisible);
    m_keyGroup->setVisible(captions.keyGroupVisible);
}

void SettingsDialog::setSiteBaseUrl(const QString& siteBaseUrl) {
    m_siteBaseUrl = siteBaseUrl;
}

// A plain string join of the base given in the constructor or setSiteBaseUrl and keyTutorialPath,
// so a new base applies to the next link opened.
QUrl SettingsDialog::tutorialUrl() const {
    return QUrl(m_siteBaseUrl + keyTutorialPath());
}

QUrl SettingsDialog::keyRegistrationUrl() {
    return QUrl(kTencentDeveloperSite + kGettingStartedPath);
}

// Centres only on the first showing, so a dialog the user moved stays where it was when it is
// shown again; the save button gets focus every time.
void SettingsDialog::FormShow() {
    if (!m_centred) {
        m_centred = true;
        // availableGeometry leaves out task bars. With a 1920x1040 area its centre is (959, 519)
        // and this dialog's rect().center() is (370, 248), so the top left goes to (589, 271).
        if (const QScreen* desktop = screen())
            move(desktop->availableGeometry().center() - rect().center());
    }
    m_saveButton->setFocus();
}

void SettingsDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

// The shared address is checked and stored first. A bad one keeps the dialog open and writes
// nothing; only after that is the modified flag cleared, so showSettings may refresh the field
// again.
void SettingsDialog::save() {
    if (!takeSharedAddress())
        return;
    m_sharedAddressEdit->setModified(false);
    if (!m_settings.save()) {
        // Keep the dialog open: the user's values are still in effect but not stored.
        QMessageBox::warning(this, u"提示"_s,
                             u"无法保存设置文件 app\\app.ini，设置只在本次运行中有效。"_s);
        return;
    }
    // Hides rather than closes, so the dialog and its bindings live on for the next showing.
    hide();
}

void SettingsDialog::openTutorial() {
    QDesktopServices::openUrl(tutorialUrl());
}

void SettingsDialog::openKeyRegistration() {
    QDesktopServices::openUrl(keyRegistrationUrl());
}
