#pragma once
#include <QDate>
#include <QString>
#include <optional>

#include "db/Connection.h"

namespace core { struct TDataModule01; }
namespace report { class Report; }

// The order content list (report "AuftragsInhaltListe" of TFrmVAKO_AtrInhaltListe): an order's
// playgrounds and objects with, for each playground, its object count and its site address. It prints
// the order and the content rows its caller hands over, in their order.
namespace orders {

extern const QString kInhaltListeTitel;   // "Auftrags-Inhalts-Liste"

// An order's content as the list prints it, by playground, kind and running number: platz, objekt,
// ObjektIdNr, ObjektArt, LfdNr, Gruppe, NSort, LfdNr_VAKO001, LfdNr_VAKO010, OrdnungsNr, AtrNrS,
// TreeTitle, Ort_OT. While the active customer keeps its own database, that database's tables are read.
// Throws db::DbError.
db::Rows AtrInhaltZeilen(core::TDataModule01& dm, const QString& atrNrS);
// The order of that number (VAKO061, the same database); none when it is missing. Throws db::DbError.
std::optional<db::Row> AtrInhaltAuftrag(core::TDataModule01& dm, const QString& atrNrS);

// The report over `auftrag` (a VAKO061 row) and its content rows (as AtrInhaltZeilen gives them). The
// title counts the playgrounds; a playground's object count is, for order kinds below 3, its live
// objects, from kind 3 on its object rows in this order. A missing company record or a failing count
// or address read shows its error box and the list prints on.
report::Report AtrInhaltListe(core::TDataModule01& dm, const db::Row& auftrag, const db::Rows& zeilen,
                              const QDate& heute = QDate::currentDate());

} // namespace orders
