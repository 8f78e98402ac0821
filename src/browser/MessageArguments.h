#pragma once

#include <QString>
#include <QStringList>

#include <stdexcept>

// Reading the arguments of a page message: a message with fewer arguments than its handler
// reads is faulty, and the handler drops it.
struct MissingMessageArgument : std::out_of_range {
    MissingMessageArgument() : std::out_of_range("page message lacks an argument") {}
};

inline void requireArguments(const QStringList& args, qsizetype count) {
    if (args.size() < count)
        throw MissingMessageArgument();
}

inline const QString& argumentAt(const QStringList& args, qsizetype index) {
    requireArguments(args, index + 1);
    return args.at(index);
}
