#pragma once

#include <QMessageBox>

// A message box whose text is always shown as written. Messages carry texts of services,
// servers and files (a shop's title, an error answer, an update message); in Qt's automatic
// format a tag in them would be rendered as markup.
class PlainMessageBox : public QMessageBox {
    Q_OBJECT
public:
    PlainMessageBox(Icon icon, const QString& title, const QString& text,
                    StandardButtons buttons = NoButton, QWidget* parent = nullptr);

    // Shows the text with an OK button and waits until it is closed.
    static void show(QWidget* parent, Icon icon, const QString& title, const QString& text);
    // Asks with the buttons "是" and "否"; true on 是. defaultButton is what Enter answers.
    static bool ask(QWidget* parent, const QString& title, const QString& question,
                    StandardButton defaultButton = Yes);
};
