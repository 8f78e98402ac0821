#pragma once

#include <QString>

#include <memory>

class MainCore;
class TOBJGaode;
class TOBJTian;
class TOBJTengxunAPI;
class TOBJTuba;

// The driver objects of the map sources and the per-tick dispatch by source number.
class SourceDrivers {
public:
    explicit SourceDrivers(MainCore& core);
    ~SourceDrivers();

    // True when this build has a driver for the source.
    bool isAvailable(int sourceNumber) const;
    // One tick of the selected source's driver; other numbers call nothing.
    void tick(int sourceNumber);
    QString localAmapPage() const;

    TOBJTian& tian() { return *m_tian; }
    TOBJTengxunAPI& tengxun() { return *m_tengxun; }

private:
    MainCore& m_core;
    std::unique_ptr<TOBJTian> m_tian;
    std::unique_ptr<TOBJTengxunAPI> m_tengxun;
    std::unique_ptr<TOBJGaode> m_gaode;
    std::unique_ptr<TOBJTuba> m_tuba;
};
