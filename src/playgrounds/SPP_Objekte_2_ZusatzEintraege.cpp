/*
 * Builds the list query for the dated entries attached to one object record, checks what was
 * typed, and inserts, changes or marks deleted a row in VAKO009. A save passes from the guard on
 * mode, record and database through the completeness and date checks to one field set, which goes
 * to the shared write routine; the first check that fails ends it with a refusal. A refusal for
 * missing or bad input also names the column, so that the caller can set the focus. The functions
 * keep no state: tenant, active customer and connection come from the data module, the record from
 * the ObjektBezug.
 */
#include "playgrounds/SPP_Objekte_2_ZusatzEintraege.h"

#include "core/Verweise.h"
#include "core/Eingabe.h"
#include "core/DataModule.h"
#include "core/Record.h"
#include "core/TableDataset.h"
#include "db/Connection.h"
#include "db/Resolver.h"

#include <QDateTime>

namespace playgrounds {

const QString kZusatzTabelle = QStringLiteral("VAKO009");

const QString kZusatzLesefehler =
    QStringLiteral("Fehler: <SQL009_001 4115>\r\n\r\nEs konnten keine Datensätze ermittelt werden!");
const QString kKeinZusatzZumLoeschen =
    QStringLiteral("FEHLER beim Löschen:\r\n\r\nSie haben keinen Datensatz zum Löschen angewählt.");
const QString kZusatzLoeschFehler = QStringLiteral(
    "FEHLER beim LÖSCHEN: <WR019_Loe 13376>\r\n\r\nBeim Schreiben Herstellersatz ist ein Fehler aufgetreten.");
const QString kZusatzVerwerfenFrage =
    QStringLiteral("ACHTUNG:\r\n\r\nSollen eventuelle Änderungen am Datensatz verworfen werden?");
const QString kKeineAdresseGewaehlt = QStringLiteral("Hinweis:\r\n\r\nSie haben keinen Adressdatensatz ausgewählt.");

const QStringList kZusatzRollen = {QStringLiteral("Ausführung"), QStringLiteral("Hersteller"), QStringLiteral("Installation"),
                                   QStringLiteral("Lieferant"),  QStringLiteral("Planung"),    QStringLiteral("Überholung")};

namespace {
// A date before it counts as none.
const QDate kFruehestesDatum(1900, 1, 1);
} // namespace

// Both values are joined in untrimmed and without arg(), so a name containing %1 stays plain text.
// An empty value leaves a bare "> " line.
QString zusatzLoeschFrage(const QString& sa, const QString& treeTitle) {
    return QStringLiteral("Frage zum LÖSCHEN:\r\n\r\nWollen den Datensatz: \r\n> ") + sa + QStringLiteral("\r\n") +
           QStringLiteral("> ") + treeTitle + QStringLiteral("\r\n") + QStringLiteral("wirklich LÖSCHEN?");
}

// The two values are bound in the order of the question marks, tenant first and record second. The
// LEFT JOIN keeps entries without an address; their contact columns are null. Rows with a LoeDat
// are left out. The aliases are the names the page's grid columns and fuelleFelder ask for.
core::GridQuery zusatzEintraegeAbfrage(core::TDataModule01& dm, int lfdNr010) {
    db::Resolver r(dm.db());
    // wrapped, so that the grid sorts by the plain names of the result
    return {QStringLiteral("SELECT * FROM (SELECT z.Datum AS datum, z.SA AS sa, z.TreeTitle AS treetitle, a.Name4 AS name4,"
                           " z.Bemerkung AS bemerkung, a.Ort AS ort, a.Telefon AS telefon, z.LfdNr_VAKO001 AS lfdnr_vako001,"
                           " z.LfdNr_VAKO010 AS lfdnr_vako010, a.SuchName AS suchname, a.Name1 AS name1, a.Name2 AS name2,"
                           " a.Name3 AS name3, z.LfdNr AS lfdnr, z.Mandant AS mandant, z.ErstDat AS erstdat,"
                           " z.AendDat AS aenddat, z.ErstKenn AS erstkenn, z.AendKenn AS aendkenn, z.KdNr AS kdnr,"
                           " z.Gruppe_VAKO010 AS gruppe_vako010 FROM ") +
                r.table(kZusatzTabelle) + QStringLiteral(" z LEFT JOIN ") + r.table(QStringLiteral("VAKO001")) +
                QStringLiteral(" a ON (z.LfdNr_VAKO001=a.LfdNr) WHERE (z.Mandant=?) AND (z.LfdNr_VAKO010=?)"
                               " AND (z.LoeDat IS NULL)) e"),
            {core::mandantNr(dm), lfdNr010}, QStringLiteral("datum DESC"), QStringLiteral("lfdnr DESC"), QStringLiteral("lfdnr")};
}

// With name, date and role all missing, fehlt is set three times and ends with the role; once the
// role is given, the date text survives. speichereZusatzEintrag repeats this precedence to choose
// the field, so a new order here needs the same change there.
QString Plausi_VAKO009(const ZusatzEintrag& e) {
    // each missing item replaces the one before: the message names the last
    QString fehlt;
    if (e.treeTitle.trimmed().isEmpty()) fehlt = QStringLiteral("Es fehlt die Angabe zur Bezeichnung\r\n");
    // An invalid date and an early one are both reported as missing: 31.12.1899 is refused,
    // 01.01.1900 passes.
    if (!e.datum.isValid() || e.datum < kFruehestesDatum) fehlt = QStringLiteral("Es fehlt die Datumsangabe\r\n");
    if (e.sa.trimmed().isEmpty()) fehlt = QStringLiteral("Es fehlt die Angabe der Adressart\r\n");
    if (fehlt.isEmpty()) return {};
    return QStringLiteral("Unvollständige Eingabe:\r\n\r\n") + fehlt + QStringLiteral("\r\n") +
           QStringLiteral("Bitte vervollständigen Sie Ihre Eingabe.");
}

// Opens no dialog; the outcome is in the WriteResult. For Neu, lfdNr is not looked at.
core::WriteResult speichereZusatzEintrag(core::TDataModule01& dm, const ObjektBezug& bezug, core::Modus modus, int lfdNr,
                                        const ZusatzEintrag& e) {
    const bool neu = modus == core::Modus::Neu;
    // Refused without a text, so the page shows no message. A change needs mode Aendern and a
    // number above 0; a mode other than Neu or Aendern ends here.
    if (bezug.externeDb || bezug.leer() || (!neu && (modus != core::Modus::Aendern || lfdNr <= 0)))
        return core::WriteResult::refused({});
    const QString fehlt = Plausi_VAKO009(e);
    if (!fehlt.isEmpty()) {
        // Tests role, date, name, the reverse of Plausi_VAKO009, because there the last miss wins
        // and here the first match does. With only the role given, both arrive at Datum.
        const QString feld = e.sa.trimmed().isEmpty()      ? QStringLiteral("SA")
                             : !e.datum.isValid() || e.datum < kFruehestesDatum ? QStringLiteral("Datum")
                                                                                : QStringLiteral("TreeTitle");
        return core::WriteResult::refused(fehlt, feld);
    }
    // The date is valid and not before 1900 by now; whatever datumFehler still objects to is
    // refused with the focus on Datum.
    if (const QString f = core::datumFehler(QStringLiteral("Datum"), e.datum); !f.isEmpty())
        return core::WriteResult::refused(core::eingabeFehler(f), QStringLiteral("Datum"));
    // Gruppe_VAKO010 takes the place number if there is one, otherwise the record's own: platz 12
    // with lfdNr 40 gives 12, platz 0 gives 40. Address 0 becomes a null of type int, so that no
    // address number 0 is stored.
    core::Record rec{{QStringLiteral("Datum"), e.datum},
                     {QStringLiteral("SA"), e.sa},
                     {QStringLiteral("TreeTitle"), e.treeTitle},
                     {QStringLiteral("Bemerkung"), e.bemerkung},
                     {QStringLiteral("LfdNr_VAKO010"), bezug.lfdNr},
                     {QStringLiteral("Gruppe_VAKO010"), bezug.platz > 0 ? bezug.platz : bezug.lfdNr},
                     {QStringLiteral("LfdNr_VAKO001"), e.adresse > 0 ? QVariant(e.adresse) : QVariant(QMetaType(QMetaType::Int))}};
    // a new entry belongs to the active customer; a changed one keeps its own
    if (neu)
        rec.set(QStringLiteral("KdNr"), dm.GlLfdNr001);
    else
        rec.set(QStringLiteral("LfdNr"), lfdNr);
    // the playground and customer as the object has them now, not as the page read them
    return core::postMitKopien(dm, kZusatzTabelle, rec, neu, e.gelesen);
}

core::WriteResult Delete_VAKO009(core::TDataModule01& dm, const ObjektBezug& bezug, int lfdNr) {
    // Tested before the database, so that a missing entry gets its message; the customer's own
    // database is refused silently.
    if (lfdNr <= 0) return core::WriteResult::refused(kKeinZusatzZumLoeschen);
    if (bezug.externeDb) return core::WriteResult::refused({});
    try {
        // Zero rows means that nothing was marked, which counts as a failure. The time is that of
        // this computer's clock.
        if (core::softDelete(dm, kZusatzTabelle, lfdNr, QDateTime::currentDateTime()) == 0)
            return core::WriteResult::failed(kZusatzLoeschFehler);
        return core::WriteResult::saved(lfdNr);
    } catch (const db::DbError& ex) {
        core::WriteResult r = core::WriteResult::failed(ex);   // logs the statement
        // The user gets the fixed text; everything else in r stays as made from the exception.
        r.message = kZusatzLoeschFehler;
        return r;
    }
}

} // namespace playgrounds
