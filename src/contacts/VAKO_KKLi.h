#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

#include "db/Connection.h"

namespace core { struct TDataModule01; }
namespace report { class Report; }

// The two list prints of the record card: the entry list (TFrmVAKO_KKLi, report "Kartei_Liste") and the
// billing list (TFrmVAKO_FAKTLi, report "Faktura_Liste"). They print the rows the card shows, in its order.
namespace contacts {

extern const QString kListeKeineDaten;   // the warning for an empty list

// The date line of both titles: "Datumsbereich: " with the given bounds or " gesamt, ohne Begrenzung".
QString datumsBereichZeile(const QDate& von, const QDate& bis);

// What the card's filter panel holds, for the entry list's title lines (filter applied or not).
struct KarteiListeAuswahl {
    bool geloeschte = false;   // box of deleted rows
    bool vorlagen = false;     // resubmission view on
    QString sa;                // kind field
    QString maNr;              // staff field
    bool eigene = false;       // own entries shown
    QString atrNr;             // order field
    QDate von, bis;
};
QStringList karteiListeTitel(const core::TDataModule01& dm, const KarteiListeAuswahl& a);
// Billing list: title, order line ("AtrNr: ..." or "Alle Atr-Nummern "), date line.
QStringList faktListeTitel(bool geloeschte, const QString& atrNr, const QDate& von, const QDate& bis);

// The reports themselves (three title lines expected), for preview, printer or PDF.
report::Report karteiListeReport(core::TDataModule01& dm, const db::Rows& rows, const QStringList& titelZeilen);
report::Report faktListeReport(core::TDataModule01& dm, const db::Rows& rows, const QStringList& titelZeilen);

} // namespace contacts
