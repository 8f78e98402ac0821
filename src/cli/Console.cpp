/*
 * Writes UTF-8 text to stdout or stderr and flushes after each write, so progress appears at once
 * and lines keep their order.
 */
#include "cli/Console.h"

#include <cstdio>

#include <unistd.h>

namespace {
void writeTo(FILE* stream, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}
} // namespace

void printOut(const QString& line) {
    writeTo(stdout, line + u'\n');
}
void printErr(const QString& line) {
    writeTo(stderr, line + u'\n');
}
void writeErr(const QString& text) {
    writeTo(stderr, text);
}
bool errIsTerminal() {
    return isatty(STDERR_FILENO) == 1;
}
