#pragma once
#include "core/Grid.h"
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

#include "core/TableDataset.h"
#include "db/Connection.h"
#include "platform/Decimal.h"

namespace core { struct TDataModule01; }

// The billing conditions of a contact (one VAKO003 row per contact) as the tab "Rechnungs-&Grunddaten"
// keeps them: rhythm, kind, travel costs, hourly rate, payment terms and the direct-debit mandate.
// No widgets here.
namespace contacts {

// Pick lists: "0   Manuell bei Bedarf" ... and "0   Pauschal" ...
extern const QStringList kRhythmusListe;
extern const QStringList kAbrArtListe;
// The label of a rhythm (0 to 5) or kind (0 to 2) from the first character; empty for an empty value;
// nullopt for any other value, which opens the pick list.
std::optional<QString> rhythmusLabel(const QString& wert);
std::optional<QString> abrArtLabel(const QString& wert);

// The travel-cost text from its first character: "K  nach gefahrenen Km", "P  Anfahrtspauschale",
// "   keine Fahrtkosten". The column keeps the code alone: "K", "P", or nothing for no travel costs.
QString fahrtkostenText(const QString& text);
QString fahrtkostenSpalte(const QString& text);

// The items of the payment-terms combo, "1:     14 Tage netto, ohne Abzug" ... "5: ...".
extern const QStringList kZKondListe;
// Empty, unknown or anything but 1, 3, 4, 5 in front gives key 2.
int zKondSchluessel(const QString& text);
constexpr int kZKondAbbuchung = 4;

// The direct-debit mandate reference of a contact: the company abbreviation (else the first three
// characters of its name line 1), "EE" and the running number padded to six digits.
QString mandatsReferenz(const core::TDataModule01& dm, int lfdNr001);

// One conditions row. Amounts exact, the written ones nothing when empty; dates invalid when empty.
struct Abrechnung {
    int lfdNr = 0;          // 0: not stored yet
    int lfdNr001 = 0;
    QDate GueltVon, GueltBis;
    std::optional<int> AbrRythmus, AbrArt;
    QString AbrFahrtKosten;
    std::optional<platform::Decimal> AbrKmKosten, AbrAnfPauschale, StdSatz1;
    platform::Decimal BruttoStd, VorOrtFaktor;
    std::optional<int> AbrAnfKm, AbrAnfZone;
    int ZKond = 2;
    QDate ABEErteilt;
    QString MandReferenz, IBAN, BIC, DBName;
    QString ErstKenn, AendKenn;
    core::GelesenerSatz gelesen;   // the row as read: a change writes only what differs from it
    QStringList wieGelesen;        // columns whose fields show what they showed at read: they go back as read
};

// The payment key was chosen: with key 4 the contact gets its mandate reference, once; a reference
// already there is kept, whatever key follows.
void zKondGewaehlt(const core::TDataModule01& dm, Abrechnung& a, int schluessel);

// The conditions of a contact, or nothing. Throws db::DbError.
std::optional<Abrechnung> leseAbrechnung(core::TDataModule01& dm, int lfdNr001);

extern const QString kAbrechnungVorhanden;
// Stores the row in one transaction: a new one for contact lfdNr001 (refused when the contact already
// has one), else the row lfdNr. The key is normalised; key 4 without a reference gets one. Sets
// GlModify; `a` holds the stored row afterwards. A row read earlier writes only what differs from it and is
// refused when another workstation changed one of those columns meanwhile (core::postEdit).
core::WriteResult speichereAbrechnung(core::TDataModule01& dm, Abrechnung& a);
core::WriteResult loescheAbrechnung(core::TDataModule01& dm, int lfdNr);

// ---- log-ins of the customer database ------------------------------------------------------------

// The log-in rows of the last 56 days in the customer's own database, newest first; nullopt with the
// message in `fehler` when that database has no log-in table.
std::optional<db::Rows> kundenAnmeldungen(core::TDataModule01& dm, const QString& dbName, QString& fehler,
                                          const QDate& heute = QDate::currentDate());
// The same list for the grid; nothing when that database does not exist (the grid's query fails when it
// has no log-in table). The message for both is keineAnmeldeTabelle.
std::optional<core::GridQuery> kundenAnmeldungenAbfrage(core::TDataModule01& dm, const QString& dbName,
                                                        const QDate& heute = QDate::currentDate());
QString keineAnmeldeTabelle(const QString& dbName);

// ---- turnover selection --------------------------------------------------------------------------

extern const QStringList kUmsatzZeitraum;   // "Aktuelles Jahr" ... "Gesamter Umsatz"
extern const QStringList kUmsatzAuswertung; // "eingetragene Leistungen" ...

} // namespace contacts
