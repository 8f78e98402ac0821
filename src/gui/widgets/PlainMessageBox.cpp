/*
 * Message boxes whose format is fixed to plain before any text is set, with two blocking helpers:
 * a notice with one OK button, and a 是/否 question whose answer comes from exec().
 */
#include "gui/widgets/PlainMessageBox.h"

#include <QAbstractButton>

PlainMessageBox::PlainMessageBox(Icon icon, const QString& title, const QString& text,
                                 StandardButtons buttons, QWidget* parent)
    : QMessageBox(icon, title, QString(), buttons, parent) {
    // The base was given an empty text, so the caller's text is set only once the format is plain.
    setTextFormat(Qt::PlainText);
    setText(text);
}

void PlainMessageBox::show(QWidget* parent, Icon icon, const QString& title, const QString& text) {
    PlainMessageBox box(icon, title, text, Ok, parent);
    box.exec();
}

bool PlainMessageBox::ask(QWidget* parent, const QString& title, const QString& question,
                          StandardButton defaultButton) {
    PlainMessageBox box(Question, title, question, Yes | No, parent);
    box.button(Yes)->setText(QStringLiteral("是"));
    box.button(No)->setText(QStringLiteral("否"));
    box.setDefaultButton(defaultButton);
    // Esc answers 否.
    box.setEscapeButton(No);
    return box.exec() == Yes;
}
