#pragma once
#include "core/Grid.h"
#include "core/GridExport.h"
#include "db/Dialect.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace core { struct TDataModule01; }

// The inspection counts: key figures, the list of the period's inspections, the per-customer overview and
// the list's CSV file. An inspection is a findings row of kind 1 (a playground's head row) whose text does
// not say "begonnen". Periods are whole days; every count is one grouped statement.
namespace reports {

struct PrfKontext {
    int mandant = 0;
    bool mitKunden = false;            // operators are joined (GlMandSysKund 1)
    QString t001, t005, t010, t020;
    db::Engine engine = db::Engine::SQLite;
};
PrfKontext prfKontext(core::TDataModule01& dm);

struct PrfAuswahl {
    QDate von, bis;                    // both included
    QString auftrag, kunde, pruefer;   // the combo texts; pruefer as shown: "Name (sign)"
};
// The sign between the brackets of an inspector's text, "" without brackets.
QString prueferZeichen(const QString& text);
// "Q I" .. "Q VI" (index 0..3) and "Jahr" (4) of the year.
std::pair<QDate, QDate> quartal(int index, int jahr);

struct Kennzahlen {
    int plaetze = 0, objekte = 0;      // standing, regardless of the selection
    int gepruefte = 0;                 // distinct playgrounds inspected in the period
    int selektion = 0;                 // inspections of the selection
};
Kennzahlen kennzahlen(db::Connection& c, const PrfKontext& k, const PrfAuswahl& a);

struct KomboListen {
    QStringList auftraege, kunden, pruefer;
};
// The period's orders, operators (search names, so that a choice matches) and inspectors, sorted.
KomboListen komboListen(db::Connection& c, const PrfKontext& k, const PrfAuswahl& a);

// The inspections of the selection: fields lfdnr, AtrNrS, ObjektBezeichnung, Prf_Datum, suchname, pruefer.
core::GridQuery pruefListe(const PrfKontext& k, const PrfAuswahl& a);
QList<core::GridColumn> pruefSpalten(bool mitKunden);

struct KundenZeile {
    int lfdnr = 0;
    QString suchname, name1, name2;
    int plaetze = 0, objekte = 0, pruefungen = 0;
};
// Every customer with a findings row in the period, with its standing playgrounds and play objects and its
// inspections: three grouped statements.
QList<KundenZeile> kundenUebersicht(db::Connection& c, const PrfKontext& k, const PrfAuswahl& a);

// "c:\jymgmbh\Prf_01.01.2022_31.12.2022[_order][_customer][_sign].csv" (unmapped); separators in the texts
// become "_". "" when the name is still no plain file name (a control character), with `fehler` naming the field.
QString csvDateiName(const PrfAuswahl& a, QString* fehler = nullptr);
// The list as ';'-separated Windows-1252 text with CR LF; false with the reason.
bool csvSchreiben(db::Connection& c, const PrfKontext& k, const PrfAuswahl& a, const QString& pfad, int* zeilen, QString* fehler);
QString csvFertig(const QString& pfad);

extern const QString kKeinePruefungen;

} // namespace reports
