#pragma once

#include <QList>
#include <QStringList>

#include <gtest/gtest.h>

#include <ostream>

// A search job on a site's page and what its pages show, one entry per page.
struct PagingCase {
    const char* name;
    const char* jobText;
    QList<qsizetype> pageSizes;
    QStringList lastPageTitles; // empty: not checked
};

inline void PrintTo(const PagingCase& c, std::ostream* os) {
    *os << c.name;
}

// Checks the titles shown on every page against the case.
inline void expectPages(const QList<QStringList>& titlesPerPage, const PagingCase& c) {
    QList<qsizetype> sizes;
    for (const QStringList& page : titlesPerPage)
        sizes.append(page.size());
    EXPECT_EQ(sizes, c.pageSizes);
    if (!c.lastPageTitles.isEmpty() && !titlesPerPage.isEmpty()) {
        EXPECT_EQ(titlesPerPage.last(), c.lastPageTitles);
    }
}
