/*
 * Builds the two-column overview of one contact's communication data as a flat list.
 * kommUebersicht puts in the fields of the contact row first, then hands the same list to
 * alteEintraege, which appends the legacy rows. Headings are ordinary rows with kMarke in the
 * second column.
 */
#include "contacts/Vako_Kommunikation.h"

#include "core/DataModule.h"
#include "core/a_VAKO_Lookups.h"
#include "db/Connection.h"
#include "db/Resolver.h"

namespace contacts {

namespace {
const QString kMarke = QStringLiteral("<<<<<<<<<<<<<");
const QString kAlteTabelle = QStringLiteral("msJYMI45A2");

// Appends in the order the query returns, as there is no ORDER BY; after a database error the rows
// already in out stay.
void alteEintraege(core::TDataModule01& dm, int lfdnr001, QList<KommZeile>& out) {
    try {
        db::Connection& c = dm.db();
        const QString t = db::Resolver(c).table(kAlteTabelle);
        // asking first keeps a missing table from failing a statement (and a surrounding transaction)
        if (!c.tableExists(t)) return;
        for (const db::Row& r : c.select(QStringLiteral("SELECT Bezeichnung, Inhalt FROM ") + t + QStringLiteral(" WHERE ANr=?"), {lfdnr001}))
            out.append({r.str(QStringLiteral("Bezeichnung")), r.str(QStringLiteral("Inhalt"))});
    } catch (const db::DbError&) {
        // an unreadable legacy table counts as none
    }
}
} // namespace

QList<KommZeile> kommUebersicht(core::TDataModule01& dm, int ueb_lfdnr001) {
    QList<KommZeile> out{{QStringLiteral(">>> Haupt-Eintragungen"), kMarke}};
    const auto kontakt = core::SQL_VAKO001(dm, ueb_lfdnr001);
    // Without a contact row each field reads as empty text, so the lines below need no further
    // test.
    const auto feld = [&](const char* name) { return kontakt ? kontakt->str(QLatin1String(name)) : QString(); };
    out.append({QStringLiteral("Telefon"), feld("Telefon")});
    for (const char* name : {"Telefax", "Mobil", "EMail", "WWW"})
        if (const QString wert = feld(name); !wert.isEmpty()) out.append({QLatin1String(name), wert});
    out.append({QStringLiteral(">>> alte JYM:"), kMarke});
    alteEintraege(dm, ueb_lfdnr001, out);
    return out;
}

} // namespace contacts
