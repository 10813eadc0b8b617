#pragma once
#include <QList>
#include <QString>
#include <utility>

namespace core {
struct TDataModule01;

// The rows of the configuration view: label and stored value. Row 0 stays empty; credentials are never shown.
QList<std::pair<QString, QString>> INI_Lesen(const TDataModule01& dm);
}
