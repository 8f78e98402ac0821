#include "support/SmallDisk.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

const char* const kFillerName = "filler.bin";

QString systemError(const char* what) {
    return QString::fromUtf8(what) + QStringLiteral(": ") + QString::fromLocal8Bit(strerror(errno));
}

bool writeProcFile(const char* name, const QByteArray& text) {
    const int fd = ::open(name, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, text.constData(), size_t(text.size())) == text.size();
    ::close(fd);
    return written;
}

// Why mounting is not possible in this process; empty when it is.
QString& cannotMount() {
    static QString reason;
    return reason;
}

// Without root the test program moves into a user and mount namespace of its own, in which it
// is root and may mount a tmpfs that no other process sees; files it writes elsewhere still
// belong to the user who started it. A process can only do that while it has one thread, so
// this runs while static objects are made, before main() and before Qt or a test starts any.
bool enterOwnMountNamespace() {
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (uid == 0)
        return true;
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
        cannotMount() = systemError("unshare user and mount namespace");
        return false;
    }
    if (!writeProcFile("/proc/self/setgroups", "deny") ||
        !writeProcFile("/proc/self/uid_map", "0 " + QByteArray::number(uid) + " 1") ||
        !writeProcFile("/proc/self/gid_map", "0 " + QByteArray::number(gid) + " 1")) {
        cannotMount() = systemError("map the user into its namespace");
        return false;
    }
    return true;
}

const bool inOwnNamespace = enterOwnMountNamespace();

} // namespace

SmallDisk::SmallDisk(int megabytes) {
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return;
    }
    if (!inOwnNamespace || ::geteuid() != 0) {
        m_error = cannotMount().isEmpty()
                      ? QStringLiteral("mounting a small file system needs root")
                      : cannotMount();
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
