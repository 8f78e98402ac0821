#pragma once

#include <QString>
#include <QTemporaryDir>

// A real, small file system for one test: a tmpfs of a few megabytes mounted on a fresh
// temporary folder, which the test can fill to the last byte (disk full) or remount read-only.
// Mounting needs root: a test program holding this file that is started without root moves
// into a user and mount namespace of its own as it starts (see SmallDisk.cpp), so it mounts
// all the same. Where the system allows neither, isMounted() is false and whyNot() says why.
class SmallDisk {
public:
    explicit SmallDisk(int megabytes = 8);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool isMounted() const { return m_mounted; }
    QString whyNot() const { return m_error; }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }

    // Writes a filler file until the file system refuses with "no space left"; true then.
    bool fill();
    // Removes the filler again.
    void makeRoom();
    // Remounts read-only (no file may be open for writing); false with whyNot() on failure.
    bool makeReadOnly();

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
    QString m_error;
};
