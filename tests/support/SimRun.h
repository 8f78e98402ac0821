#pragma once

#include "core/CollectorCore.h"
#include "core/RunController.h"
#include "net/ServiceHosts.h"
#include "records/CollectedRecord.h"
#include "records/RecordGridModel.h"
#include "store/RecordArchive.h"
#include "support/CoreFixture.h"
#include "support/MapSim.h"

#include <QtTest/QTest>

// One row per line, readable in a failure report.
inline std::string lines(const QStringList& rows) {
    return rows.join(u'\n').toStdString();
}

// A core whose services all point at a running map simulator, with a fast pace.
struct SimRun : CoreFixture {
    explicit SimRun(const QString& fault = QStringLiteral("none"),
                    const QString& world = QStringLiteral("sample"))
        : sim(fault, world) {
        sim.writeHostsIni(folder());
        core().setHosts(ServiceHosts::forWorkingFolder(folder()));
        setPace(0.05);
    }

    // The run's clock and the simulator's slow answers at the same pace, so a slow answer
    // outlasts the read time-out as it does at the real pace.
    void setPace(double pace) {
        core().setClock(RunClock(pace));
        sim.setSlowAnswerDelay(int(15000 * pace));
    }

    // Presses start and waits until the run has ended by itself.
    bool runToEnd(SourceId source, const QString& cities, const QString& keywords,
                  int timeoutMs = 120000) {
        start(source, cities, keywords);
        return QTest::qWaitFor([this] { return !core().panel().running(); }, timeoutMs);
    }

    // Grid rows 1..rowCounter as "title|mobile|landline|address|city|keyword|source|xy|url".
    QStringList gridRows() {
        QStringList rows;
        RecordGridModel& grid = core().records();
        for (int row = 1; row <= grid.rowCounter(); ++row) {
            QStringList cells;
            for (int column = 2; column <= 10; ++column)
                cells << grid.cell(row, column);
            rows << cells.join(u'|');
        }
        return rows;
    }

    // The archived records, the export's source, in the same form as gridRows().
    QStringList archivedRows() {
        QStringList rows;
        for (const CollectedRecord& r : core().archive().readAll()) {
            const QString xy = r.x.isEmpty() || r.y.isEmpty() ? QString() : r.x + u',' + r.y;
            rows << QStringList{r.title,   r.mobile, r.phone, r.address, r.city,
                                r.keyword, r.source, xy,      r.url}
                        .join(u'|');
        }
        return rows;
    }

    MapSim sim;
};
