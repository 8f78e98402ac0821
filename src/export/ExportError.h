#pragma once

#include <QString>

#include <stdexcept>

// A failed or refused export, with a message the user can read.
class ExportError : public std::runtime_error {
public:
    explicit ExportError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}

    const QString& message() const { return m_message; }

private:
    QString m_message;
};
