#pragma once

#include <QDialog>
#include <QUrl>

class AppSettings;
class LinkLabel;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The settings dialog. Its radio buttons and key field are the live settings: every change
// goes to AppSettings at once, and changes made elsewhere (the run control's default key)
// show here. Saving writes app.ini and hides the dialog; closing only hides it.
class TForm5 : public QDialog {
    Q_OBJECT

public:
    // siteBaseUrl: the program's web site (scheme://host), for the key tutorial.
    TForm5(AppSettings& settings, const QString& siteBaseUrl, QWidget* parent = nullptr);

    void setSiteBaseUrl(const QString& siteBaseUrl);
    void applyEditionCaptions(const QString& edition);

    QUrl tutorialUrl() const;
    static QUrl keyRegistrationUrl();

    void FormShow();
    void saveBtnClick();
    void MlSkinLabel5Click();
    void MlSkinLabel6Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    void bindToSettings();
    void showSettings();

    AppSettings& m_settings;
    QString m_siteBaseUrl;
    bool m_centred = false;

    QGroupBox* m_GroupBox1 = nullptr;
    QRadioButton* m_RadioButton3 = nullptr;
    QRadioButton* m_RadioButton4 = nullptr;
    QGroupBox* m_GroupBox2 = nullptr;
    QLabel* m_MlSkinLabel1 = nullptr;
    QLineEdit* m_keyEdit = nullptr;
    QLabel* m_MlSkinLabel2 = nullptr;
    QLabel* m_MlSkinLabel3 = nullptr;
    QLabel* m_MlSkinLabel4 = nullptr;
    LinkLabel* m_MlSkinLabel5 = nullptr;
    LinkLabel* m_MlSkinLabel6 = nullptr;
    QPushButton* m_saveBtn = nullptr;
};
