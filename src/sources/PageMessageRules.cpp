#include "sources/PageMessageRules.h"

#include "browser/MessageArguments.h"
#include "browser/StepText.h"
#include "common/TextHelpers.h"
#include "sources/DriverContext.h"
#include "sources/SourceDriver.h"

namespace {
// A page-end hint without a next page counts as this many dead ticks.
constexpr int kPageEndDeadTicks = 10;
// "token, page, count, points, error" as the page sends them; a count that is no number or is
// negative is one the service did not give.
SourceDriver::AreaPageReport areaPageReport(const QStringList& args) {
    SourceDriver::AreaPageReport report;
    report.jobToken = args.at(0).toInt();
    report.page = args.at(1).toInt();
    bool counted = false;
    const qint64 count = args.at(2).toLongLong(&counted);
    if (counted && count >= 0)
        report.count = count;
    report.points = args.at(3).toInt();
    report.error = args.at(4);
    return report;
}
} // namespace

void PageMessageRules::handle(SlotRole window, const QString& name, const QStringList& args,
                              SourceDriver* driver) {
    JobSlot& slot = m_context.slot(window);
    if (name == u"updateStep") {
        // Primary pages may pad the step with blanks; secondary pages must not.
        updateStep(slot, window == SlotRole::Primary ? trimSpaceAndControl(argumentAt(args, 0))
                                                     : argumentAt(args, 0));
    } else if (name == u"setDataRow") {
        handOverRecord(slot, args);
    } else if (window == SlotRole::Secondary) {
        return; // the other messages of secondary pages have no effect
    } else if (name == u"setListId") {
        setListId(slot, argumentAt(args, 0));
    } else if (name == u"checkPageEnd") {
        const QString& text = argumentAt(args, 0);
        if (!text.isEmpty() && !text.contains(QStringLiteral("下一页")))
            slot.deadTicks += kPageEndDeadTicks;
    } else if (name == u"setAreaPage") {
        requireArguments(args, 5);
        if (driver)
            driver->areaPageAnswered(areaPageReport(args));
    } else if (name == u"setSearchArea") {
        requireArguments(args, 5);
        if (args.at(3) == u"NaN" || !driver)
            return;
        driver->addSearchArea(args.mid(0, 5).join(QLatin1Char('@')));
    }
}

void PageMessageRules::updateStep(JobSlot& slot, const QString& text) {
    if (text.isEmpty() || slot.step == SlotStep::Loading)
        return;
    if (const auto value = StepText::decimalValue(text))
        slot.step = *value;
}

void PageMessageRules::handOverRecord(JobSlot& slot, const QStringList& args) {
    requireArguments(args, 6);
    const PointRecord record{args.at(0), args.at(1), args.at(2),
                             args.at(4), args.at(5), args.at(3)};
    slot.lastRowTitle = record.title;
    slot.pageRetries = 0;
    m_context.offerRecord(slot.job, record);
}

void PageMessageRules::setListId(JobSlot& slot, const QString& ids) {
    if (ids.isEmpty()) {
        ++emptyListCount;
        return;
    }
    emptyListCount = 0;
    if (slot.step == ListLocked)
        return;
    listIds = ids.split(QStringLiteral("@@@"));
    slot.step = ListArrived;
}
