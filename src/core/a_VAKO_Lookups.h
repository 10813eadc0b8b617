#pragma once
#include <QString>
#include <optional>

#include "db/Conditions.h"
#include "core/WriteResult.h"
#include "db/Connection.h"

// Read routines over contacts (VAKO001), contact persons (VAKO002), staff (VAKO005), the own company
// (VAKO013) and articles (VAKO046). Rows are handed back to the caller; nothing stays open.
namespace core {

struct TDataModule01;

// What the user typed into the contact search. Empty fields filter nothing. Texts are searched
// without regard to case (umlauts included) anywhere in their column; the customer number is a
// literal prefix.
struct Search001Args {
    QString h_status;    // not empty: removed contacts (Status 'L') are listed too
    QString adr_art;     // up to 10 characters: '1' = this kind wanted, any other = any; later kinds '0'
    QString u_lfdnr;     // exactly this contact (no other filter, no order)
    QString u_kdNr;      // customer number prefix
    QString u_sname;     // search name; without u_name1/u_name2 also looked for in Name1..Name4
    QString u_name1;
    QString u_name2;
    QString u_name4;
    QString u_strasse;
    QString u_plzs;
    QString u_ort;
    QString u_telefon;
    QString u_gruppe;    // the sub-addresses of this contact, without the contact itself
    QString sort_feld;   // column list for ORDER BY, e.g. "SuchName" or "Name1,Ort"
};

// The filter of the contact search. A window that pages through the hits builds its statements on
// this filter, so both find the same contacts. A running number or group that is no number finds nothing.
db::Conditions Search_001_Filter(const TDataModule01& dm, const db::Dialect& dialect, const Search001Args& args);

// The contact search: the VAKO001 rows (all columns) that match. In tenant mode a search for
// customers (first kind '1') is limited to the user's client access list GlLiZugriff001.
// A failing query or an unusable argument (a running number that is no number, a sort list that is
// no column list) gives no rows.
db::Rows Search_001(TDataModule01& dm, const Search001Args& args);

// The address-kind pattern of a kind mask: "1" -> "1000000000", "1000000000" -> "1_________".
QString adrArtMaske(const QString& adr_art);

// One contact, all columns; nullopt when there is none or the query failed.
std::optional<db::Row> SQL_VAKO001(TDataModule01& dm, int u_lfdnr);

// Inside an open transaction: the contact's row locked until it ends (SELECT ... FOR UPDATE), so that what
// hangs on the contact (billing conditions, deviating addresses) is read and written by one workstation at
// a time. False when there is no such contact. Throws db::DbError. `loeschen`: taken as a deletion takes it
// (FOR UPDATE), after every write that named the contact has ended.
bool kontaktSperren(TDataModule01& dm, int lfdNr001, bool loeschen = false);

// Deletes contact lfdNr001 for good, in one transaction under its row's lock (kontaktSperren, which a save
// naming it as reference takes too). Its number goes to the next new contact, so while any row names it
// (another contact as its reference included) it is refused naming that link.
WriteResult kontaktLoeschen(TDataModule01& dm, qint64 lfdNr001);

// "Name1 Name2, Ort" of a contact and its customer number in u_refkdnr; "Datensatz <n> fehlt" when
// there is no such contact, "Fehler bei Datensatz <n>" when the query failed.
QString SQL_VAKO001_Referenz(TDataModule01& dm, int u_lfdnr, QString& u_refkdnr);

// The ten address-kind flags of a contact, or ten blanks.
QString SQL_VAKO001_AdrArt(TDataModule01& dm, int u_lfdnr);

// Name and address of a contact person.
struct AnsprechPartner {
    QString Erg_Name1, Erg_Name2, Erg_Name3, Erg_Str, Erg_PoFa, Erg_Ort, Erg_PLZS, Erg_PLZP, Erg_LKZ, Erg_Mail;
};
// The first contact person of contact u_001 whose search name is u_sname (any case); empty fields
// when there is none. False when the query failed.
bool SQL_AnsprechP(TDataModule01& dm, int u_001, const QString& u_sname, AnsprechPartner& erg);

// Own-company rows not deleted (u_lfdnr > 0: only that one), by running number; the row the
// program works with is the last. Empty on failure.
db::Rows SQL_VAKO013(TDataModule01& dm, int u_lfdnr);

// "Name1, Name2" of a staff member: by running number u_lfdnr (> 0) first, else "unbekannt" and then
// by u_manr, compared with the personnel number and, when it is a whole number, the running number,
// over all tenants. Empty when neither is given or nothing matches. Query failures throw db::DbError.
QString Lies_MA(TDataModule01& dm, const QString& u_manr, int u_lfdnr);

// Short and long text of an article (empty when there is none); false when the query failed.
bool SQL_ArtikelText(TDataModule01& dm, const QString& u_artnr, QString& a_ktext, QString& a_ltext);

} // namespace core
