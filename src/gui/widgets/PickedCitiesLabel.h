#pragma once

#include <QLabel>
#include <QStringList>

class CityPickerDialog;

// Beside the city picker's link: how many cities are ticked ("已选 N 个城市"), and in its tooltip
// which. Empty while none is.
class PickedCitiesLabel : public QLabel {
    Q_OBJECT

public:
    explicit PickedCitiesLabel(QWidget* parent = nullptr);

    // Shows the picker's selection from now on, as it changes.
    void follow(const CityPickerDialog& picker);

    // The picked cities as the picker lists them (with their provinces), in its order.
    void setCities(const QStringList& cities);
};
