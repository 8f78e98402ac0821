#pragma once

#include <QDialog>
#include <QUrl>

class AppSettings;
class LinkLabel;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

// The settings dialog. Its radio buttons and key field are the live settings: every change
// goes to AppSettings at once, and changes made elsewhere (the run control's default key)
// show here. The shared collection's address and password are taken when saved. Saving writes
// app.ini and hides the dialog; closing only hides it.
class SettingsDialog : public QDialog {
    Q_OBJECT

public:
    // siteBaseUrl: the program's web site (scheme://host), for the key tutorial.
    SettingsDialog(AppSettings& settings, const QString& siteBaseUrl, QWidget* parent = nullptr);

    void setSiteBaseUrl(const QString& siteBaseUrl);
    void applyEditionCaptions(const QString& edition);

    QUrl tutorialUrl() const;
    static QUrl keyRegistrationUrl();

    void FormShow();
    void save();
    void openTutorial();
    void openKeyRegistration();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    QGroupBox* buildSharedGroup();
    // The shared collection's address into the settings and its password into libpq's password
    // file; false (and the user told why) when the address is not one, or carries a password.
    bool takeSharedAddress();
    void bindToSettings();
    void showSettings();

    AppSettings& m_settings;
    QString m_siteBaseUrl;
    bool m_centred = false;

    QGroupBox* m_dedupGroup = nullptr;
    QRadioButton* m_allFieldsDedupRadio = nullptr;
    QRadioButton* m_phoneDedupRadio = nullptr;
    QGroupBox* m_keyGroup = nullptr;
    QLabel* m_keyLabel = nullptr;
    QPlainTextEdit* m_keyEdit = nullptr;
    QLabel* m_requiredLabel = nullptr;
    QLabel* m_keyExampleLabel = nullptr;
    QLabel* m_quotaLabel = nullptr;
    LinkLabel* m_tutorialLink = nullptr;
    LinkLabel* m_registerLink = nullptr;
    QGroupBox* m_sharedGroup = nullptr;
    QLineEdit* m_sharedAddressEdit = nullptr;
    QLineEdit* m_sharedPasswordEdit = nullptr;
    QPushButton* m_saveButton = nullptr;
};
