#pragma once

#include <QString>

// The 360 result list decorates its records: the title carries a "详情" link text and the
// address an "地址：" label. Both are removed once before intake.
namespace Map360RecordCleaning {

void clean(QString& title, QString& address);

} // namespace Map360RecordCleaning
