/*
 * Builds a record from exactly the first six message texts in their fixed order and hands it to
 * record intake, adding the job's city and its keyword with a trailing space.
 */
#include "browser/PageRecord.h"

#include "browser/MessageArguments.h"
#include "shell/MainCore.h"
#include "store/RecordIntake.h"

PageRecord PageRecord::fromArguments(const QStringList& args) {
    requireArguments(args, 6);
    return {args.at(0), args.at(1), args.at(2), args.at(3), args.at(4), args.at(5)};
}

void PageRecord::hand(MainCore& core, const Job& job) const {
    core.intake().addRowToTable(title, phone, addr, job.city, job.keyword + QStringLiteral(" "),
                                x, y, src);
}
