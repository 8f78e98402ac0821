#pragma once

// For parsers that read a file by path: the fuzz input written to a per-process file in memory
// (memfd_create), reached through its /proc/self/fd path. No writable folder is needed; when the
// file cannot be made or written the target aborts rather than fuzz nothing.
#include <QString>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

[[noreturn]] inline void fuzzInputFileFailed(const char* what) {
    std::fprintf(stderr, "fuzz input file: %s: %s\n", what, std::strerror(errno));
    std::abort();
}

// The path of a file that holds exactly the input.
inline QString writeFuzzInputFile(const char* tag, const uint8_t* data, size_t size) {
    static const int fd = ::memfd_create(tag, MFD_CLOEXEC);
    if (fd < 0)
        fuzzInputFileFailed("memfd_create");
    if (::ftruncate(fd, 0) != 0)
        fuzzInputFileFailed("ftruncate");
    size_t written = 0;
    while (written < size) {
        const ssize_t n = ::pwrite(fd, data + written, size - written, off_t(written));
        if (n <= 0)
            fuzzInputFileFailed("write");
        written += size_t(n);
    }
    return QStringLiteral("/proc/self/fd/%1").arg(fd);
}
