/*
 * Orders dot-separated version texts part by part: compareVersions walks both lists up to the
 * longer one, the first unequal pair from comparePart decides, and isNewerVersion uses that order.
 */
#include "update/VersionCompare.h"

#include <QStringList>

namespace {

int comparePart(const QString& left, const QString& right) {
    bool leftNumber = false;
    bool rightNumber = false;
    const qulonglong a = left.isEmpty() ? 0 : left.toULongLong(&leftNumber);
    const qulonglong b = right.isEmpty() ? 0 : right.toULongLong(&rightNumber);
    // An empty part, also what QStringList::value gives past the end of the shorter list, counts
    // as the number 0, so "1.0" equals "1".
    leftNumber = leftNumber || left.isEmpty();
    rightNumber = rightNumber || right.isEmpty();
    if (leftNumber && rightNumber)
        return a < b ? -1 : (a > b ? 1 : 0);
    // A number sorts before text, so "1.2" against "1.a" gives -1.
    if (leftNumber != rightNumber)
        return leftNumber ? -1 : 1;
    return left.compare(right);
}

} // namespace

int compareVersions(const QString& left, const QString& right) {
    const QStringList a = left.trimmed().split(u'.');
    const QStringList b = right.trimmed().split(u'.');
    for (qsizetype i = 0; i < qMax(a.size(), b.size()); ++i) {
        const int order = comparePart(a.value(i).trimmed(), b.value(i).trimmed());
        if (order != 0)
            return order;
    }
    return 0;
}

bool isNewerVersion(const QString& published, const QString& current) {
    if (published.trimmed().isEmpty())
        return false;
    return compareVersions(published, current) > 0;
}
