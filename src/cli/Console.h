#pragma once

#include <QString>

// Lines for the user: stdout carries results, stderr progress and messages. Both are UTF-8.
void printOut(const QString& line);
void printErr(const QString& line);
