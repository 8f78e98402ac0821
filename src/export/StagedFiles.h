#pragma once

#include <QList>
#include <QString>

// The files of one export, each written under a temporary name beside its final one. Only when
// every file is complete does commit() give them their final names (replacing files of those
// names); until then files of the final names stay as they were. Temporaries not committed are
// removed when the object goes: a cancelled or failed export leaves no file behind. A killed
// export cannot remove its own: the next export to the same names removes them (a temporary
// names the process that made it, so those of an export still running are left alone).
class StagedFiles {
public:
    StagedFiles() = default;
    ~StagedFiles();
    StagedFiles(const StagedFiles&) = delete;
    StagedFiles& operator=(const StagedFiles&) = delete;

    // Removes the temporaries of finalPath left by exports whose process has ended, then
    // creates an empty temporary file for finalPath in its folder and returns its path.
    // Throws ExportError ("无法创建文件 …") when it cannot be created.
    QString add(const QString& finalPath);
    // Renames every temporary to its final name, in the order they were added. Throws
    // ExportError ("保存文件 … 失败") naming the file that could not take its name.
    void commit();

private:
    struct Staged {
        QString temporaryPath;
        QString finalPath;
        bool committed = false;
    };
    QList<Staged> m_files;
};
