#include "cli/Console.h"

#include <cstdio>

namespace {
void printTo(FILE* stream, const QString& line) {
    const QByteArray text = line.toUtf8() + '\n';
    std::fwrite(text.constData(), 1, size_t(text.size()), stream);
    std::fflush(stream);
}
} // namespace

void printOut(const QString& line) {
    printTo(stdout, line);
}
void printErr(const QString& line) {
    printTo(stderr, line);
}
