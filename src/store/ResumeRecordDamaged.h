#pragma once

#include <QString>

#include <stdexcept>

// The stored resume record cannot be continued: a part of it does not read (a source number no
// source has, a city or keyword list that is not a list of texts, a job text without its three
// parts). Continuing would run jobs other than the ones the run had, so it is refused; nothing is
// changed, the records collected so far included. what() is the whole message for the user.
class ResumeRecordDamaged : public std::runtime_error {
public:
    explicit ResumeRecordDamaged(const QString& part)
        : std::runtime_error(
              QStringLiteral("上次采集的记录已损坏（%1），无法继续；已采集的数据没有改动")
                  .arg(part)
                  .toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};
