/*
 * Owns a driver object for each source that has one in this build: numbers 1, 5, 6 and 7, which
 * the run state's numbering calls Amap, Tencent, Mapbar and Tianditu. Each run tick is forwarded
 * to the selected number's driver.
 */
#include "sources/SourceDrivers.h"

#include "settings/AppSettings.h"
#include "shell/MainCore.h"
#include "sources/AmapPage.h"
#include "sources/dituGaode.h"
#include "sources/dituTengxunAPI.h"
#include "sources/dituTian.h"
#include "sources/dituTuba.h"

SourceDrivers::SourceDrivers(MainCore& core)
    : m_core(core), m_tian(std::make_unique<TOBJTian>(core)),
      m_tengxun(std::make_unique<TOBJTengxunAPI>(core)),
      m_gaode(std::make_unique<TOBJGaode>(core)), m_tuba(std::make_unique<TOBJTuba>(core)) {}

SourceDrivers::~SourceDrivers() = default;

bool SourceDrivers::isAvailable(int sourceNumber) const {
    // Must list the same numbers that tick dispatches.
    return sourceNumber == 1 || sourceNumber == 5 || sourceNumber == 6 || sourceNumber == 7;
}

void SourceDrivers::tick(int sourceNumber) {
    const RunState& run = m_core.run();
    switch (sourceNumber) {
    case 5:
        // Every tick passes the primary job's city and keyword and the settings' trimmed key.
        m_tengxun->processDituTengxun(run.job.city, run.job.keyword,
                                      m_core.settings().trimmedKey());
        break;
    case 1: m_gaode->ProcessGaoDeDitu(); break;
    case 6: m_tuba->processDitu(); break;
    case 7: m_tian->processDitu(); break;
    // Numbers 2, 3 and 4, and any unknown number, do nothing.
    default: break;
    }
}

QString SourceDrivers::localAmapPage() const { return ::localAmapPage(m_core.hosts()); }
