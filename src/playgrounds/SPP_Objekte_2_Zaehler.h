#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

#include "core/EditState.h"
#include "core/Grid.h"
#include "core/WriteResult.h"
#include "platform/Decimal.h"
#include "playgrounds/ObjektBezug.h"

namespace core { struct TDataModule01; }
namespace db { class Row; }

// The meter readings of the record the object form shows (VAKO031: water, electricity and gas meters):
// the list by meter kind and number, the check of a new reading against the latest one, saving and
// deleting (the row is kept, marked). No widgets here.
namespace playgrounds {

extern const QString kZaehlerTabelle;   // "VAKO031"

// ---- messages ------------------------------------------------------------------------------------

extern const QString kZaehlerLesefehler;      // the list could not be read
extern const QString kKeinZaehlerSatz;        // "Ändern"/"Löschen" without a reading chosen
extern const QString kZaehlerVerwerfenFrage;  // "Abbruch" with typed input
extern const QString kZaehlerEingabenOffen;   // leaving the page with typed input
extern const QString kZaehlerLoeschFehler;    // the deletion failed
extern const QString kZaehlerTrotzdem;        // the question's last line
extern const QString kZaehlerKorrigieren;     // the refusal's last line

// The kinds in their stored order: 0 "Wasser", 1 "Strom", 2 "Gas".
const QStringList& zaehlerArten();
// A reading as the entry field shows it: three decimals, decimal comma ("1.234,500").
QString zaehlerText(const platform::Decimal& stand);
// A grid column of the reading (field Zaehler), three decimals as the entry field shows it.
core::GridColumn zaehlerStandSpalte(const QString& titel, int breite);
// The stored reading of a row (column Zaehler), exact to its three decimals.
platform::Decimal zaehlerStand(const db::Row& r);
// The question before a reading is deleted: it names the meter, the date and the reading.
QString zaehlerLoeschFrage(const db::Row& zeile);

// ---- list ----------------------------------------------------------------------------------------

// The list filters: the chosen kind (one at a time; below 0 every kind) and the meter-number prefix.
struct ZaehlerFilter {
    int art = 0;
    QString nummer;
};

// The readings of record `lfdNr010` that are not deleted, oldest first. Key LfdNr.
core::GridQuery zaehlerAbfrage(core::TDataModule01& dm, int lfdNr010, const ZaehlerFilter& f);

// The latest reading of the list (its last row), what a new reading is checked against.
struct LetzteAblesung {
    QString nummer;
    QDate datum;
    platform::Decimal stand;
    int art = -1;   // -1: the list is empty
    bool leer() const { return art < 0; }
};
LetzteAblesung letzteAblesung(const db::Row& letzteZeile);
// The same read from the database. Throws db::DbError.
LetzteAblesung letzteAblesung(core::TDataModule01& dm, int lfdNr010, const ZaehlerFilter& f);

// ---- check and writes ----------------------------------------------------------------------------

// What the entry fields hold.
struct ZaehlerEingabe {
    int art = 0;
    QString nummer;
    QDate datum;        // invalid: no date chosen
    QString stand;      // as typed, German form
    QString bemerkung;
    core::GelesenerSatz gelesen;   // Aendern: the reading as the page opened it; a save writes what differs
};

// The reading as stored: German form, a lone point read as the decimal comma ("12.5" is 12,5), a point
// before a comma as the thousands point ("1.234,5"); rounded to three decimals. Nothing when it is no number.
std::optional<platform::Decimal> zaehlerWert(const QString& text);

// The check before a save. Ok: nothing found; Frage: the user may save anyway (a smaller reading, a
// different meter number, an earlier date with a smaller reading); Fehler: refused.
struct ZaehlerPruefung {
    enum class Ergebnis { Ok, Frage, Fehler };
    Ergebnis ergebnis = Ergebnis::Ok;
    QString meldung;   // the whole box text
};
ZaehlerPruefung Plausi_Zaehler(const ZaehlerEingabe& e, core::Modus modus, const LetzteAblesung& letzte);

// Neu inserts a reading of the record; Aendern writes row `lfdNr`. Refused: a reading that is no number,
// no meter number or no date, a customer's own database. The check above is the caller's.
core::WriteResult Schreib_VAKO031(core::TDataModule01& dm, const ObjektBezug& bezug, core::Modus modus, int lfdNr,
                                  const ZaehlerEingabe& e);

// Marks reading `lfdNr` deleted (lists leave it out from then on).
core::WriteResult loescheZaehlerstand(core::TDataModule01& dm, const ObjektBezug& bezug, int lfdNr);

} // namespace playgrounds
