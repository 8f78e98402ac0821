#pragma once

#include <QList>
#include <QString>

// The tool's help text: a usage line and a description, then one row per option with its names
// in the first column and what it does in the second. Widths count display columns (a Chinese
// character takes two), so the second column starts at the same column on every row; a
// description longer than the line wraps under its own column, never inside a Latin word
// and never before closing punctuation.
class HelpTable {
public:
    HelpTable(QString usage, QString description);

    void addRow(const QString& names, const QString& description);
    QString text(int lineWidth = 80) const;

private:
    struct Row {
        QString names;
        QString description;
    };

    QString m_usage;
    QString m_description;
    QList<Row> m_rows;
};
