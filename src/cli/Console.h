#pragma once

#include <QString>

// Lines for the user: stdout carries results, stderr progress and messages. Both are UTF-8.
void printOut(const QString& line);
void printErr(const QString& line);
// Writes text to stderr as it is, without a line end.
void writeErr(const QString& text);
// True when stderr is a terminal.
bool errIsTerminal();
