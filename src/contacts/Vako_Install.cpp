/*
 * Holds the rules for a customer's VPN and installation entries in VAKO092: which columns exist,
 * who may change them, how the rows are read and how they are written. VPNVw ties these to one
 * customer and the current tenant. oeffnen comes first, since the other database calls need the
 * table. anlegen writes the template from vpnVorlage as one transaction, and aendern changes a
 * single value after checking column, right and content.
 */
#include "contacts/Vako_Install.h"
#include "core/Feldlaenge.h"

#include "core/DataModule.h"
#include "core/Record.h"
#include "core/Vako_Upgrade.h"
#include "core/WriteResult.h"
#include "core/a_univ_rout.h"
#include "db/Connection.h"
#include "db/Resolver.h"
#include "platform/DateText.h"

namespace contacts {

namespace {
const QString kInstallTabelle = QStringLiteral("VAKO092");
const QString kAnlegenFehler = QStringLiteral("Fehler:\r\n\r\nDie VPN-Daten konnten nicht angelegt werden.\r\n");

QString datenbank() { return QStringLiteral("[Database]"); }
QString ordner() { return QStringLiteral("[Directories]"); }
QString vpn() { return QStringLiteral("[VPN]"); }
} // namespace

// The list order becomes the display order, because anlegen inserts row by row and abfrage sorts
// by LfdNr. Only DBName depends on the argument: tenant "001" gives "VAKO_001". Empty values are
// written as rows too, so the user finds the key and can fill it in.
QList<VpnEintrag> vpnVorlage(const QString& glMandant) {
    // Rows 15, 22 and 23 are installation defaults of the hosting service.
    return {
        {datenbank(), QStringLiteral("DBServer"), {}},
        {datenbank(), QStringLiteral("DBName"), QStringLiteral("VAKO_") + glMandant},
        {datenbank(), QStringLiteral("DBCONCLEAR"), QStringLiteral("0")},
        {datenbank(), QStringLiteral("DBUser"), {}},
        {datenbank(), QStringLiteral("DBPassword"), {}},
        {ordner(), QStringLiteral("InstDirVAKO"), QStringLiteral("c:\\jymgmbh")},
        {ordner(), QStringLiteral("Table"), QStringLiteral("S:")},
        {ordner(), QStringLiteral("Prog_Dir"), QStringLiteral("c:\\jymgmbh\\prog")},
        {ordner(), QStringLiteral("Upd_Dir"), QStringLiteral("S:\\prog")},
        {ordner(), QStringLiteral("Table_Loc"), QStringLiteral("c:\\jymgmbh")},
        {ordner(), QStringLiteral("Table_Projekt"), QStringLiteral("S:\\Projekt")},
        {ordner(), QStringLiteral("Table_Dok"), QStringLiteral("S:\\dokumente")},
        {ordner(), QStringLiteral("Table_Pic"), QStringLiteral("S:\\PICT_DB")},
        {ordner(), QStringLiteral("Table_PicLok"), QStringLiteral("c:\\jymgmbh\\daten\\vako_db_001\\PICT_DB")},
        {ordner(), QStringLiteral("Table_PicImp"), QStringLiteral("c:\\jymgmbh\\daten\\PICT_Import")},
        {ordner(), QStringLiteral("Backup_Dir"), QStringLiteral("C:\\jymgmbh\\daten\\vako_001\\backup")},
        {ordner(), QStringLiteral("Report_Dir"), QStringLiteral("S:\\Berichte")},
        {ordner(), QStringLiteral("Language"), QStringLiteral("S:\\sprache")},
        {ordner(), QStringLiteral("Pictures"), QStringLiteral("S:\\Bilder")},
        {ordner(), QStringLiteral("savepath"), QStringLiteral("s:")},
        {ordner(), QStringLiteral("exportpath"), QStringLiteral("c:\\jymgmbh")},
        {vpn(), QStringLiteral("VPNIP"), QStringLiteral("10.10.0.1")},
        {vpn(), QStringLiteral("VPNName"), QStringLiteral("JYM-VPN")},
        {vpn(), QStringLiteral("VPNLW1"), QStringLiteral("S:")},
        {vpn(), QStringLiteral("VPNUser"), {}},
        {vpn(), QStringLiteral("VPNPassword"), {}},
    };
}

QString vpnAnlegenFrage(const QString& kunde) {
    return QStringLiteral("Verarbeitungs-Frage:\r\n\r\nWollen Sie für den Kunden \r\n") + kunde + QStringLiteral("\r\n") +
           QStringLiteral("die Daten für einen VPN erfassen?");
}

// This order is a contract: abfrage selects by it, the grid model maps column numbers through it,
// and vpnSpalteAenderbar judges by position. A column added or moved here shifts all three.
const QStringList& vpnSpalten() {
    static const QStringList s{QStringLiteral("LfdNr_VAKO001"), QStringLiteral("LfdNr_VPN"), QStringLiteral("TreeTitle"),
                               QStringLiteral("ErstDat"),       QStringLiteral("GueltVon"),  QStringLiteral("GueltBis"),
                               QStringLiteral("Kapitel"),       QStringLiteral("Bezeichnung"), QStringLiteral("Inhalt")};
    return s;
}

// Positions 0 to 3 identify the row and its creation and stay fixed; from GueltVon at position 4
// on, values may change. An unknown name gives -1 and is refused as well.
bool vpnSpalteAenderbar(const QString& spalte) { return vpnSpalten().indexOf(spalte) >= 4; }

// The result 0 also tells aendern to treat a changeable column as a date. A new changeable text
// column therefore needs its width here, or its text would be checked as a date.
int vpnSpaltenBreite(const QString& spalte) {
    if (spalte == QLatin1String("Kapitel")) return 30;
    if (spalte == QLatin1String("Bezeichnung")) return 50;
    if (spalte == QLatin1String("Inhalt")) return 100;
    return 0;
}

VPNVw::VPNVw(core::TDataModule01& dm, int lfdnr001) : dm_(dm), lfdnr001_(lfdnr001) {}

bool VPNVw::oeffnen() { return core::Check_Tab_Exisitenz(dm_, kInstallTabelle, true, true); }

bool VPNVw::darfAnlegen() const { return dm_.GlZ1 != 0 || dm_.GlZ4 != 0; }

bool VPNVw::darfAendern() const { return dm_.GlZ1 != 0 || dm_.GlZ3 != 0; }

core::GridQuery VPNVw::abfrage() const {
    db::Connection& c = dm_.db();
    // The tenant is compared as a number, so "001" looks for 1, and text that is not a number
    // looks for 0. The binds must keep the order of the two question marks.
    return {QStringLiteral("SELECT LfdNr, ") + vpnSpalten().join(QLatin1Char(',')) + QStringLiteral(" FROM ") +
                db::Resolver(c).table(kInstallTabelle) + QStringLiteral(" WHERE Mandant=? AND LfdNr_VAKO001=?"),
            {dm_.GlMandant.trimmed().toInt(), lfdnr001_}, QStringLiteral("LfdNr"), {}, QStringLiteral("LfdNr")};
}

db::Rows VPNVw::zeilen() const {
    const core::GridQuery q = abfrage();
    return dm_.db().select(core::gridSql(q), q.binds);
}

VpnAnlegenErgebnis VPNVw::anlegen() {
    VpnAnlegenErgebnis erg;
    // Failures return a fresh result, so geschrieben is 0 even if rows were inserted before the
    // error: when the fourth row fails, erg already counts 3, but the caller sees none.
    const auto fehler = [](const QString& warum) {
        VpnAnlegenErgebnis f;
        static_cast<core::WriteResult&>(f) = core::WriteResult::failed(kAnlegenFehler + warum);
        return f;
    };
    try {
        // The transaction lives inside the try block, so an error in starting it, in an insert or
        // in the commit ends in the same message, and leaving the block early drops the
        // uncommitted rows.
        db::Transaction t(dm_.db());
        for (const VpnEintrag& e : vpnVorlage(dm_.GlMandant)) {
            core::Record rec{{QStringLiteral("LfdNr_VAKO001"), lfdnr001_},
                             {QStringLiteral("LfdNr_VPN"), 1},
                             {QStringLiteral("TreeTitle"), dm_.GlMandant},
                             {QStringLiteral("Kapitel"), e.Kapitel},
                             {QStringLiteral("Bezeichnung"), e.Bezeichnung},
                             {QStringLiteral("Inhalt"), e.Inhalt}};
            const core::WriteResult r = core::postRow(dm_, kInstallTabelle, rec, core::PostMode::Insert);
            if (!r.ok()) return fehler(r.message);   // the transaction rolls back the rows of this set
            ++erg.geschrieben;
        }
        t.commit();
    } catch (const db::DbError& e) {
        return fehler(core::datenbankFehler(e));
    }
    return erg;
}

core::GelesenerSatz gelesenerVpnEintrag(const db::Row& zeile) {
    // The second part names the row by its key, for example "Der Eintrag DBName".
    return {core::Record::fromRow(zeile), QStringLiteral("Der Eintrag ") + zeile.str(QStringLiteral("Bezeichnung")).trimmed()};
}

// The right is checked again here, so a change is refused even if a caller skipped the check.
// These refusals and that of a wrong date carry an empty message, which the window takes as a sign
// to show nothing.
core::WriteResult VPNVw::aendern(qint64 lfdNr, const QString& spalte, const QString& wert, core::GelesenerSatz gelesen) {
    const core::WriteResult refused = core::WriteResult::refused({});
    if (!vpnSpalteAenderbar(spalte) || !darfAendern()) return refused;
    QVariant v = wert;
    if (vpnSpaltenBreite(spalte) == 0) {
        QString text = wert.trimmed();
        // Starts as a null value that still has the date type, so blank input clears the field
        // instead of storing an empty text.
        v = QVariant(QMetaType(QMetaType::QDate));
        if (!text.isEmpty()) {
            bool ok = true;
            int start = 0, len = 0;
            core::GesamtPlausiDatum(text, ok, start, len, true);
            if (!ok) return refused;
            v = platform::dateFromText(text);
        }
    } else if (core::zeichenZahl(wert) > vpnSpaltenBreite(spalte)) {
        // Text that is too long is cut without a message: 35 characters typed for Kapitel are
        // stored as the first 30.
        v = core::ersteZeichen(wert, vpnSpaltenBreite(spalte));
    }
    // Only the key and the one changed column go into the record, so the other columns are not
    // part of the write.
    core::Record rec{{QStringLiteral("LfdNr"), lfdNr}, {spalte, v}};
    return core::postEdit(dm_, kInstallTabelle, rec, gelesen);
}

} // namespace contacts
