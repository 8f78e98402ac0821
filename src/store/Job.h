#pragma once

#include "common/SearchArea.h"

#include <QString>

#include <optional>

// One job of a run: a city, an optional district and a trade keyword, with its place in the run
// and room for a part of the city's map searched on its own. The run store keeps each field in
// a column of its own, so a continued run reads its jobs back exactly as they were queued.
struct Job {
    Job() = default;
    Job(QString city, QString district, QString keyword, int number = -1,
        std::optional<SearchArea> area = std::nullopt, int depth = 0)
        : city(std::move(city)), district(std::move(district)), keyword(std::move(keyword)),
          number(number), area(area), depth(depth) {}

    QString city;
    QString district;
    QString keyword;
    int number = -1;                // place in its run, 0 the first; -1 outside a run
    std::optional<SearchArea> area; // a part of the city searched on its own, when split
    int depth = 0;                  // how many times that area was split from the city's

    void clear() { *this = Job(); }
    bool isEmpty() const { return city.isEmpty() && district.isEmpty(); }
    // The text typed into a site's search box: city, district and keyword, each followed by one
    // blank (an empty district leaves two blanks between city and keyword).
    QString searchText() const { return city + u' ' + district + u' ' + keyword + u' '; }
    // The job on one line, "city@@@district@@@keyword": how the tool lists the jobs of a run
    // and how the log names them.
    QString text() const { return city + u"@@@" + district + u"@@@" + keyword; }
};
