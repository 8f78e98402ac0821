#include "gui/widgets/PlainMessageBox.h"

PlainMessageBox::PlainMessageBox(Icon icon, const QString& title, const QString& text,
                                 StandardButtons buttons, QWidget* parent)
    : QMessageBox(icon, title, QString(), buttons, parent) {
    setTextFormat(Qt::PlainText);
    setText(text);
}

void PlainMessageBox::show(QWidget* parent, Icon icon, const QString& title, const QString& text) {
    PlainMessageBox box(icon, title, text, Ok, parent);
    box.exec();
}

bool PlainMessageBox::ask(QWidget* parent, const QString& title, const QString& question) {
    PlainMessageBox box(Question, title, question, Yes | No, parent);
    return box.exec() == Yes;
}
