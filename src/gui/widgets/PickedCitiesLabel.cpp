#include "gui/widgets/PickedCitiesLabel.h"

#include "gui/CityPickerDialog.h"

namespace {
// A tooltip line holds this many cities, so that a whole province stays readable.
constexpr qsizetype kCitiesPerLine = 6;
} // namespace

PickedCitiesLabel::PickedCitiesLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
}

void PickedCitiesLabel::follow(const CityPickerDialog& picker) {
    connect(&picker, &CityPickerDialog::selectionChanged, this,
            [this, &picker] { setCities(picker.selectedCities(true)); });
    setCities(picker.selectedCities(true));
}

void PickedCitiesLabel::setCities(const QStringList& cities) {
    if (cities.isEmpty()) {
        clear();
        setToolTip(QString());
        return;
    }
    setText(QStringLiteral("已选 %1 个城市").arg(cities.size()));
    // Always rich text with the names escaped: the tooltip shows them as text, never as markup.
    QStringList lines;
    for (qsizetype first = 0; first < cities.size(); first += kCitiesPerLine)
        lines << cities.mid(first, kCitiesPerLine).join(QStringLiteral("、")).toHtmlEscaped();
    setToolTip(QStringLiteral("<qt>%1</qt>").arg(lines.join(QStringLiteral("<br>"))));
}
