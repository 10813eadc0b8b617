#pragma once
#include <QChar>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "core/WriteResult.h"
#include "core/Grid.h"
#include "core/TableDataset.h"
#include "db/Connection.h"
#include "platform/Decimal.h"

namespace core { struct TDataModule01; }

// The billing positions of the record card (VAKO060) with their text lines (VAKO063), and re-billing
// positions of an old invoice. No widgets here: the billing panel calls these and shows what they return.
namespace contacts {

// What the card's filters say about the billing list.
struct FaktFilter {
    int lfdNr001 = 0;          // card contact (sel_lfdnr001); 0 = none
    QString atrNr;             // order number text, "" or "0" = none
    QString persNr;            // staff number, "" or "0" = none
    bool eigene = false;       // own entries only (ErstKenn = GlNKz)
    QDate von, bis;            // service date range, invalid = open
    bool nurGeloeschte = false;
};

// The billing list in service-date order; nullopt when the query failed (the grid keeps its content).
std::optional<db::Rows> faktListe(core::TDataModule01& dm, const FaktFilter& f);
core::GridQuery faktAbfrage(const core::TDataModule01& dm, const FaktFilter& f);   // the same list for the grid

// ---- VAT -----------------------------------------------------------------------------------------

// 01.07.2020 to 31.12.2020: the reduced pair of rates GlMWSt1C/GlMWSt2C applies.
bool mwstSonderzeit(const QDate& lDat);
// The rate of an article with this VAT mark ('2' reduced) on a service date.
platform::Decimal mwstSatz(const core::TDataModule01& dm, const QDate& lDat, const QString& ustKz);
// Whether a rate is one of the valid ones of the date (standard, reduced or 0).
bool mwstGueltig(const core::TDataModule01& dm, const QDate& lDat, const platform::Decimal& satz);
// The warning for a typed rate that is no number or not valid on the date; empty when it is fine.
QString mwstHinweis(const core::TDataModule01& dm, const QDate& lDat, const QString& text);
// The warning for a factor other than 1 (or no number); empty when it is fine.
QString faktorHinweis(const QString& text);

// ---- status --------------------------------------------------------------------------------------

QStringList faktStatusEintraege();              // the items of the status box
QString faktStatusText(const QString& status);  // "A Angebot", "  offen" for a blank
QString faktStatusAusEintrag(const QString& item);   // first character, " " for an empty item

// ---- articles ------------------------------------------------------------------------------------

struct ArtikelPruefung {
    int anzahl = 0;          // 0: not found (first row's number differs), else rows found
    db::Rows rows;
    bool eindeutig() const { return anzahl == 1; }
    const db::Row* artikel() const { return anzahl == 1 ? &rows.front() : nullptr; }
};
// Exact or prefix search of VAKO046 by article number (case-insensitive), ordered by number.
ArtikelPruefung artikelPruefen(core::TDataModule01& dm, const QString& artNr, bool exakt);
// Shown instead of the article's text while no article has that number: why "Speichern" stays off.
QString unbekannterArtikel(const QString& artNr);
// The same search for the pick list; `Zeile` holds "ArtNr  Text".
core::GridQuery artikelAbfrage(core::TDataModule01& dm, const QString& artNr, bool exakt);

// ---- positions -----------------------------------------------------------------------------------

// A position as the billing input opened it: its row (SELECT *) and its text lines then.
struct FaktGelesen {
    core::GelesenerSatz satz;
    QStringList textZeilen;
};

// The billing input as typed. lfdNr 0: a new position (edit state 'B'), else the opened one ('E').
struct FaktEingabe {
    int lfdNr = 0;
    int lfdNr001 = 0;          // card contact
    int lfdNr005 = 0;          // staff member (sel_lfdnr005)
    QDate lDat;
    QString artNr;
    QString artText;           // the short text label
    QString betrag;            // German form; gross when `brutto`
    QString anzahl;
    QString faktor = QStringLiteral("1,0");
    QString mwst;
    bool brutto = false;
    QString status = QStringLiteral(" ");   // one character
    QString reNr;              // invoice number field
    QString atrNr = QStringLiteral("0");
    bool zText = false;
    QStringList textZeilen;    // the variable memo
    // The opened position as read: a change writes only what the user changed against it. Empty (a new
    // position, a caller without it): every field is written.
    FaktGelesen gelesen;
    // Columns whose fields show what they showed when the position was read: they go back as read.
    QStringList wieGelesen;
};

// A refused save names the VAKO060 column of the field at fault (LDat, ArtNr, Betrag, Anzahl, Faktor,
// Steuer); a failed one carries the message to show. The key is the written position.
using FaktErgebnis = core::WriteResult;

extern const QString kFaktGesperrt;    // the position is on an invoice
extern const QString kFaktGeloescht;   // the information after deleting

struct Betraege {
    platform::Decimal netto, brutto;   // brutto 0.00 when entered net
};
// Net and gross single amount from the typed amount; nullopt when a number is not readable.
std::optional<Betraege> betraege(const QString& betrag, bool brutto, const QString& mwst);

// Checks and writes a position with its text lines in one transaction. A position that carries an
// invoice number is refused, and so is an invoice number typed for a position no invoice billed (field
// ReNr; a status 'L' without a number stays possible). A position opened earlier (`e.gelesen`) is changed
// under its row's lock in the fields and text lines the user changed against what he opened; a field
// another workstation changed meanwhile to another value refuses the save and writes nothing. Sets
// GlModify after a write.
FaktErgebnis positionSpeichern(core::TDataModule01& dm, const FaktEingabe& e);
// The question before deleting (Yes/No).
QString faktLoeschFrage(const FaktEingabe& e);
// Marks the position deleted; one on an invoice is refused.
FaktErgebnis positionLoeschen(core::TDataModule01& dm, int lfdNr);
// Whether the position carries an invoice number.
bool positionBerechnet(core::TDataModule01& dm, int lfdNr);

// The position as the billing input shows it when opened (text lines read when ZText is set), with the
// row and lines as read for its save.
std::optional<db::Row> faktPosition(core::TDataModule01& dm, int lfdNr);
FaktEingabe eingabeAus(core::TDataModule01& dm, const db::Row& position);
std::optional<FaktEingabe> positionOeffnen(core::TDataModule01& dm, int lfdNr);
// The text lines of a position (not deleted), in line order.
QStringList textZeilenLesen(core::TDataModule01& dm, int lfdNr001, int lfdNr060);

// ---- re-billing from an old invoice --------------------------------------------------------------

struct AltRechnung {
    int reJahr = 0;
    int reNr = 0;
    QString text() const { return QString::number(reJahr) + QString::number(reNr); }
};
// The invoices of a contact, newest first; empty on failure.
QList<AltRechnung> altRechnungen(core::TDataModule01& dm, int lfdNr001);
// The positions of one invoice (deleted ones and every status included), by running number.
db::Rows altPositionen(core::TDataModule01& dm, int lfdNr001, const QString& reNrText);
// The check-list line of an old position.
QString altZeile(const db::Row& pos);

// An old position prepared as a new one on the new service date: current article texts and rate,
// the old count and net amount; `warnung` gets the price warning when the article's price differs.
FaktEingabe altNachNeu(core::TDataModule01& dm, const db::Row& pos, int lfdNr001, const QDate& neuDat,
                       QString* warnung = nullptr);
QString altNeuFertig(int zeilen, const QString& rechnung);   // the final information
extern const QString kAltNeuAbbrechen;                       // the question of "Abbrechen"

} // namespace contacts
