#pragma once

#include <QString>

// Whether a typed city entry names a city ticked in the city picker, so that a run queues that
// city once. picked is the picker's entry with its province ("河南省 许昌市", "广西 南宁市"; a
// municipality alone, "北京市"). The typed entry matches when, blanks left out, it is the city's
// name, or the city's name after its province: the province as the picker shows it, its start
// ("河南" for 河南省) or its full name ("广西壮族自治区" for 广西).
bool namesPickedCity(const QString& typedEntry, const QString& picked);
