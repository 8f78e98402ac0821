#include "support/SmallDisk.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

const char* const kFillerName = "filler.bin";

QString systemError(const char* what) {
    return QString::fromUtf8(what) + QStringLiteral(": ") + QString::fromLocal8Bit(strerror(errno));
}

} // namespace

SmallDisk::SmallDisk(int megabytes) {
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return;
    }
    if (::geteuid() != 0) {
        m_error = QStringLiteral("mounting a small file system needs root");
        return;
    }
    const QByteArray options = "size=" + QByteArray::number(megabytes) + "m,mode=0777";
    if (::mount("tmpfs", QFile::encodeName(path()).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                options.constData()) != 0) {
        m_error = systemError("mount tmpfs");
        return;
    }
    m_mounted = true;
}

SmallDisk::~SmallDisk() {
    if (m_mounted)
        ::umount2(QFile::encodeName(path()).constData(), MNT_DETACH);
}

bool SmallDisk::fill() {
    const QByteArray name = QFile::encodeName(filePath(QString::fromLatin1(kFillerName)));
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        m_error = systemError("open filler");
        return false;
    }
    static const QByteArray block(4096, 'x');
    bool full = false;
    for (;;) {
        const ssize_t written = ::write(fd, block.constData(), size_t(block.size()));
        if (written > 0)
            continue;
        full = written < 0 && errno == ENOSPC;
        if (!full)
            m_error = systemError("write filler");
        break;
    }
    // The last partial block: byte by byte until nothing at all fits.
    while (full && ::write(fd, "x", 1) == 1) {
    }
    ::close(fd);
    return full;
}

void SmallDisk::makeRoom() {
    QFile::remove(filePath(QString::fromLatin1(kFillerName)));
}

bool SmallDisk::makeReadOnly() {
    if (::mount(nullptr, QFile::encodeName(path()).constData(), nullptr,
                MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr) != 0) {
        m_error = systemError("remount read-only");
        return false;
    }
    return true;
}
