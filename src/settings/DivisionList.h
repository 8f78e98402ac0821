#pragma once

#include <QString>
#include <QStringList>

// The administrative division list (cityarea.txt): GBK text, one "code name" per line.

// Reads the file's lines as GBK text (CR LF, LF or CR line ends; a final line end adds no
// empty line). Throws std::runtime_error with a message for the user when the file cannot be
// read.
QStringList readDivisionLines(const QString& path);
// The same for the file's bytes.
QStringList decodeDivisionLines(const QByteArray& bytes);

// True when the file reads as a whole division list: readable, every provincial-level division
// of the country (code XX0000) on a "code name" line, and at least minimumLines lines. An empty,
// cut or foreign file is not.
bool isUsableDivisionList(const QString& path, qsizetype minimumLines = 0);

// The first run of six digits in a line: the division's code; empty when there is none.
QString divisionCode(const QString& line);

// The line without its code (every occurrence of it), trimmed: the division's name.
QString divisionName(const QString& line);

// Reduces a city entry as typed or picked ("广东省 广州市", "广东广州", "广州市") to the bare
// name searched in the list; empty when the entry's form is not recognised.
QString extractCityName(const QString& entry);

// The districts of a city (with countyLevel also its counties and county-level cities), in
// list order, from the lines of the division list. Empty when the name is found nowhere.
QStringList expandDistricts(const QString& name, const QStringList& lines, bool countyLevel);

// The name to expand for a city entry: the entry itself (after a province and a blank) when it is
// a prefecture's full name in the list, otherwise extractCityName's guess. Full names are looked
// up first because the guess cuts five-character names to their last three characters, and
// 嘉峪关市 cut to 关市 would find 韶关市 first.
QString districtSearchName(const QString& entry, const QStringList& lines);
