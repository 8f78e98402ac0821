#pragma once

#include <QString>

#include <optional>

// The script library `jqlite` that the browser windows inject into pages.
namespace ScriptLibrary {

// Path of the library file inside the script folder.
QString filePath(const QString& scriptFolder);

// Reads the library afresh (it may be replaced while the program runs) and joins its lines
// with nothing between them, so the whole file runs as one script text. Nothing when the file
// is missing or unreadable.
std::optional<QString> read(const QString& scriptFolder);

} // namespace ScriptLibrary
