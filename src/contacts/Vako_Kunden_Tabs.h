#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "core/Grid.h"
#include "core/Record.h"
#include "core/TableDataset.h"
#include "db/Connection.h"

namespace core { struct TDataModule01; struct TDM_ITBBasis; }

// The rules behind the tab pages of the contact form: contact persons, address texts for the
// clipboard, the deviating delivery and invoice addresses, the contacts that reference a contact,
// the objects a supplier made, the tasks of a contractor, the documents and the map address.
// No widgets here.
namespace contacts {

// ---- contact persons -----------------------------------------------------------------------------

// Columns of a contact person as the tab edits them.
extern const QStringList kAnsprechFelder;

// The contact persons of a contact in the current tenant, by running number. The deviating address
// rows never show here.
db::Rows ansprechpartner(core::TDataModule01& dm, int lfdNr001);
core::GridQuery ansprechAbfrage(core::TDataModule01& dm, int lfdNr001);   // the same list for the grid
// Inserts (lfdNr002 0) or changes a contact person of contact lfdNr001; the row is stamped like every
// VAKO002 row. Sets GlModify. A change read earlier as `gelesen` writes only what differs from it (core::postEdit).
core::WriteResult speichereAnsprechpartner(core::TDataModule01& dm, int lfdNr001, int lfdNr002, core::Record felder,
                                           core::GelesenerSatz gelesen = {});
// A contact person's row as the page shows it, kept for its save: "Der Ansprechpartner <Vorname Name>".
core::GelesenerSatz gelesenerAnsprechpartner(const db::Row& zeile);
// Removes a contact person for good.
core::WriteResult loescheAnsprechpartner(core::TDataModule01& dm, int lfdNr002);

// ---- address texts -------------------------------------------------------------------------------

extern const QString kPostfachFrage;   // "Postfach/Strasse?..."
using PostfachFrage = std::function<bool()>;   // true: "Ja", the post-box form

// "LKZ-PLZ Ort" with the country code only when set.
QString ortZeile(const QString& lkz, const QString& plz, const QString& ort);

// The lines of a contact person's address: salutation and title, name, then street or post box and
// town, from the person's address when it has a town, else from the contact's. The question is asked
// for each of the two that has a post box; the post-box form needs a post box in the address used.
QStringList ansprechAdresse(const core::Record& person, const core::Record& kontakt, const PostfachFrage& frage);

struct AdressVorschau {
    QStringList anschrift;    // "Vorschau Anschriftenfeld:"
    QStringList listenkopf;   // "Vorschau Listenkopf:"
    QString zwischenablage;   // the address lines for the clipboard
};
// The address block of a contact; `postfach` is the answer to the post-box question (asked only when
// the contact has a post box).
AdressVorschau adressVorschau(const core::Record& kontakt, bool postfach);

// ---- deviating delivery and invoice addresses ----------------------------------------------------

// What a save of data hanging on contact lfdNr001 refuses with when the contact is gone (kontaktSperren).
QString kontaktGeloescht(int lfdNr001);

enum class AbwArt { Lieferschein, Rechnung };
QString abwTitel(AbwArt a);   // "LSAnschr", "REAnschr"
extern const QStringList kAbwFelder;   // Name1 ... Ort
QString abwFehler(AbwArt a);  // "Fehler <WR002_LS>: ..." and "<WR002_RE>"

// The deviating address of a contact as read (its whole row), or nothing.
std::optional<core::Record> ladeAbwAdresse(core::TDataModule01& dm, int lfdNr001, AbwArt a);
// Writes the deviating address of the contact: changes its row, or inserts one (without tenant, so
// the contact-person list never shows it). `gelesen`, the row ladeAbwAdresse gave the window: only the
// fields changed against it are written (core::updateGelesen); without it every field.
core::WriteResult schreibeAbwAdresse(core::TDataModule01& dm, int lfdNr001, AbwArt a, const core::Record& felder,
                                     const std::optional<core::Record>& gelesen = std::nullopt);

// ---- referenced contacts -------------------------------------------------------------------------

struct ReferenzZeile {
    int lfdNr = 0;
    QString kdNr;
    QString text;   // "Name1 Name2, Ort Telefon"
};
// The contacts whose Gruppe names this contact. Throws db::DbError.
QList<ReferenzZeile> referenzierteKunden(core::TDataModule01& dm, int lfdNr001);
// The same list for the grid: LfdNr, KdNr and the text as Text.
core::GridQuery referenzAbfrage(core::TDataModule01& dm, int lfdNr001);
extern const QString kReferenzFehler;

// ---- objects of a supplier, tasks of a contractor ------------------------------------------------

// Objects whose maker or supplier is the contact, with their playground (Platz), by playground and
// number. Throws db::DbError.
db::Rows nachweise(core::TDataModule01& dm, int lfdNr001);
core::GridQuery nachweiseAbfrage(core::TDataModule01& dm, int lfdNr001);   // the same list for the grid
extern const QString kNachweiseFehler;
enum class Zeilenfarbe { Normal, Lila, Gruen, Rot, Grau, GrauDurch };
// Guarantee due: purple; deleted or removed: grey and struck out.
Zeilenfarbe nachweisFarbe(const db::Row& row, const QDate& heute = QDate::currentDate());

// Tasks whose contractor is the contact, open ones first, then by due date and date. Throws db::DbError.
db::Rows aufgaben(core::TDataModule01& dm, int lfdNr001);
core::GridQuery aufgabenAbfrage(core::TDataModule01& dm, int lfdNr001);   // the same list for the grid
// Deleted: grey struck out; done: grey; due date past: red; resubmission reached: green.
Zeilenfarbe aufgabeFarbe(const db::Row& row, const QDate& heute = QDate::currentDate());
// How a grid draws a row of that colour.
core::GridStyle gridStil(Zeilenfarbe f);

// ---- documents and map ---------------------------------------------------------------------------

// The contact's documents that are not deleted, by title and date.
db::Rows dokumente(core::TDataModule01& dm, int lfdNr001);
core::GridQuery dokumenteAbfrage(core::TDataModule01& dm, int lfdNr001);   // the same list for the grid
extern const QString kKeineDokumente;

// "PLZ Ort, Strasse", each part only when set.
QString kartenAdresse(const core::Record& kontakt);
extern const QString kKeineAdresse;
// Whether the map can be shown: an address, or both coordinates.
bool karteMoeglich(const core::Record& kontakt);

// The transfer texts an opened window reads: search name, names, postcode (post box or street) and town.
void transferTexte(core::TDM_ITBBasis& p, const core::Record& kontakt, bool plzPostfach);

} // namespace contacts
