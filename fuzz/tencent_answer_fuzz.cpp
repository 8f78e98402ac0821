// A Tencent place-search answer as the service (or anything in its place) sends it.
#include "sources/tencent/TencentAnswer.h"

#include <QString>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const TencentAnswer answer = TencentAnswer::read(text);
    // A failure comes alone: no points and no count beside it.
    if (!answer.failure.isEmpty() && (!answer.points.isEmpty() || answer.count))
        std::abort();
    // No text is no answer, not a failure.
    if (text.isEmpty() && (!answer.failure.isEmpty() || !answer.points.isEmpty()))
        std::abort();
    return 0;
}
