#include "sources/SourceDrivers.h"

#include "settings/AppSettings.h"
#include "shell/MainCore.h"
#include "sources/AmapPage.h"
#include "sources/dituTengxunAPI.h"
#include "sources/dituTian.h"

SourceDrivers::SourceDrivers(MainCore& core)
    : m_core(core), m_tian(std::make_unique<TOBJTian>(core)),
      m_tengxun(std::make_unique<TOBJTengxunAPI>(core)) {}

SourceDrivers::~SourceDrivers() = default;

bool SourceDrivers::isAvailable(int sourceNumber) const {
    return sourceNumber == 5 || sourceNumber == 7;
}

void SourceDrivers::tick(int sourceNumber) {
    const RunState& run = m_core.run();
    switch (sourceNumber) {
    case 5:
        m_tengxun->processDituTengxun(run.job.city, run.job.keyword,
                                      m_core.settings().trimmedKey());
        break;
    case 7: m_tian->processDitu(); break;
    default: break;
    }
}

QString SourceDrivers::localAmapPage() const { return ::localAmapPage(m_core.hosts()); }
