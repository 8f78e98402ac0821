// A hosts file as the user or a test wrote it: checked, then loaded over the defaults.
#include "FuzzInputFile.h"
#include "net/ServiceHosts.h"

#include <QString>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = writeFuzzInputFile("hosts", data, size);
    const QStringList problems = ServiceHosts::problemsIn(path);
    ServiceHosts hosts = ServiceHosts::defaults();
    hosts.loadOverrides(path);
    // A good file only ever sets http(s) bases.
    if (problems.isEmpty())
        for (const QString& key : ServiceHosts::keys())
            if (!hosts.base(key).startsWith(QStringLiteral("http"), Qt::CaseInsensitive))
                std::abort();
    return 0;
}
