/*
 * Turns an order into its follow-up and copies the predecessor's content rows. Versorg_BS_FOLGE
 * prepares the new record in memory; Folge_Speichern then saves it through speichern and calls
 * kopiere inside the same transaction. Schreib_Atr_Folge runs the same kopiere for an order that
 * is already saved. kopiere opens no transaction itself, so both callers commit only after it has
 * succeeded. dm.GlGruppe carries the playground to each insert and has to be 0 again afterwards,
 * also when the database throws.
 */
#include "orders/vako_AtrFolge.h"
#include "core/Feldlaenge.h"

#include "core/DataModule.h"
#include "core/Record.h"
#include "core/TableDataset.h"
#include "core/a_ZFkt_SPP_Fehlerklasse.h"
#include "db/Connection.h"
#include "db/Resolver.h"

#include <QSet>

namespace orders {

const QString kKeineVorlage = QStringLiteral("HINWEIS:\r\n\r\nEs ist keine Vorlage für einen Folgeauftrag vorhanden!");
const QString kKopierFehler = QStringLiteral("Schreib-Fehler <AtrInh 799>\r\n\r\nAbbruch wegen eines Fehlers beim Schreiben!");

int folgeTage(const QString& whAnz, const QString& whEinh, int atrArtKz) {
    // toInt gives 0 for an empty or non-numeric count, so such orders fall through to the table by
    // order kind.
    const int anzahl = whAnz.trimmed().toInt();
    const QString einheit = whEinh.trimmed();
    if (anzahl >= 1 && !einheit.isEmpty()) {
        // Only the first letter of the trimmed unit decides: "3" with "Monate" gives 90 days, "2"
        // with "Wochen" 14, "10" with "Tage" 10.
        switch (einheit.at(0).unicode()) {
        case 'M': return anzahl * 30;
        case 'W': return anzahl * 7;
        default: return anzahl;
        }
    }
    switch (atrArtKz) {
    case 0: return 14;
    case 1: return 90;
    case 2: return 365;
    default: return 0;
    }
}

// Fills a fresh Auftrag field by field, so whatever is not assigned here keeps its default; a new
// field that a follow-up should inherit has to be added to this list.
Auftrag Versorg_BS_FOLGE(const Auftrag& v, const QDate& heute) {
    Auftrag a;
    // The text field atrArtKz wins; i_AtrArtKz counts only when the text is blank.
    const int tage = folgeTage(v.whAnz, v.whEinh, v.atrArtKz.trimmed().isEmpty() ? v.i_AtrArtKz : v.atrArtKz.trimmed().toInt());
    a.atrDatum = heute;
    // A month is a flat 30 days: a start on 15.01.2025 repeated every "1" "M" moves to 14.02.2025.
    // A missing date stays missing.
    a.startDatum = v.startDatum.isValid() ? v.startDatum.addDays(tage) : QDate();
    a.endDatumPlan = v.endDatumPlan.isValid() ? v.endDatumPlan.addDays(tage) : QDate();
    a.status = QStringLiteral("0 Inaktiv");
    a.atrArt = v.atrArt;
    a.atrKat = v.atrKat;
    a.atrArtKz = v.atrArtKz;
    a.i_AtrArtKz = v.i_AtrArtKz;
    a.bezeichnung = v.bezeichnung;
    a.whAnz = v.whAnz;
    a.whEinh = v.whEinh;
    a.ausfuehrender = v.ausfuehrender;
    a.ausfName = v.ausfName;
    a.lfdnrAnag = v.lfdnrAnag;
    a.anagName1 = v.anagName1;
    a.anagName2 = v.anagName2;
    a.dlDbNr = v.dlDbNr;
    a.dlNr = v.dlNr;
    a.bruttoStd = v.bruttoStd;
    a.stdFaktor = v.stdFaktor;
    a.nettoStd = v.nettoStd;
    // Folge_Speichern later reads atrOrgS to find the order whose content it copies.
    a.atrOrgS = v.atrNrS;
    a.atrOrgLfdNr = v.lfdNr;
    return a;
}

namespace {

// The copy's writes; the caller holds the transaction. The key of the result: rows copied.
core::WriteResult kopiere(core::TDataModule01& dm, const Auftrag& ziel, const QString& vorgaenger) {
    db::Connection& c = dm.db();
    const db::Resolver res(c);
    const QString t051 = res.table(QStringLiteral("VAKO051")), t010 = res.table(QStringLiteral("VAKO010"));
    // the target order's row first, as every writer of an order's content takes it, before the playgrounds
    if (!auftragSperren(dm, ziel.lfdNr, ziel.atrNrS)) return core::WriteResult::refused(auftragGeloescht(ziel.atrNrS));
    // Counted while the order's row is held. An order with content is left untouched and reported
    // as saved with 0 rows, so a repeated call adds nothing.
    if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + t051 + QStringLiteral(" WHERE AtrNrS=?"), {ziel.atrNrS}).toInt() > 0)
        return core::WriteResult::saved(0);
    // Run twice below. The join drops content rows whose object is gone, and kind, sort number and
    // description come from the object as it is now, not from the predecessor's row.
    const auto lesen = [&] {
        return c.select(QStringLiteral("SELECT o.LfdNr, o.Gruppe, o.ObjektArt, o.NSort, o.LfdNr_VAKO001, o.ObjektBezeichnung FROM ") + t051 +
                            QStringLiteral(" a JOIN ") + t010 + QStringLiteral(" o ON o.LfdNr=a.LfdNr_VAKO010 WHERE a.AtrNrS=?") +
                            QStringLiteral(" ORDER BY o.Gruppe, o.ObjektArt, o.LfdNr"),
                        {vorgaenger});
    };
    // the objects and their playgrounds held, then read again: each copied row names rows still there
    QList<int> nummern;
    for (const db::Row& q : lesen()) nummern << q.toInt(QStringLiteral("LfdNr"));
    const core::GehalteneObjekte gehalten = core::objekteHalten(c, t010, nummern);
    const db::Rows quelle = lesen();
    QSet<qint64> geschrieben;   // a row the predecessor holds twice is copied once
    int n = 0;
    for (const db::Row& q : quelle) {
        const qint64 objekt = q.toLongLong(QStringLiteral("LfdNr"));
        if (geschrieben.contains(objekt)) continue;
        geschrieben.insert(objekt);
        const int gruppe = q.toInt(QStringLiteral("Gruppe"));
        // An object that turns up only in the second read was not held; the whole copy ends rather
        // than leaving a gap.
        if (!gehalten.da(int(objekt))) return core::WriteResult::failed(kKopierFehler);
        // The keys and the executor come from the target order, not from the predecessor; a blank
        // executor becomes 0.
        core::Record rec{{QStringLiteral("TreeTitle"), core::ersteZeichen(q.str(QStringLiteral("ObjektBezeichnung")), 32)},
                         {QStringLiteral("LfdNr_VAKO001"), q.value(QStringLiteral("LfdNr_VAKO001"))},
                         {QStringLiteral("LfdNr_VAKO010"), objekt},
                         {QStringLiteral("Gruppe_VAKO010"), gruppe},
                         {QStringLiteral("ObjektArt"), q.value(QStringLiteral("ObjektArt"))},
                         {QStringLiteral("NSort"), q.value(QStringLiteral("NSort"))},
                         {QStringLiteral("LfdNr_VAKO005"), ziel.ausfuehrender.trimmed().toInt()},
                         {QStringLiteral("LfdNr_VAKO061"), ziel.lfdNr},
                         {QStringLiteral("AtrNrS"), ziel.atrNrS},
                         {QStringLiteral("AtrNr"), ziel.atrNr},
                         {QStringLiteral("AtrJahr"), ziel.atrJahr},
                         {QStringLiteral("OrdnungsNr"), 0}};
        // the row hangs under its playground, as an added row does
        dm.GlGruppe = gruppe > 0 ? gruppe : 0;
        const core::WriteResult r = core::postRow(dm, QStringLiteral("VAKO051"), rec, core::PostMode::Insert);
        // Reset before the result is checked, so that a failed insert does not leave its
        // playground set for the next write.
        dm.GlGruppe = 0;
        if (!r.ok()) return r;
        ++n;
    }
    return core::WriteResult::saved(n);
}

} // namespace

core::WriteResult Schreib_Atr_Folge(core::TDataModule01& dm, const Auftrag& ziel, const QString& vorgaengerAtrNrS) {
    try {
        db::Transaction t(dm.db());
        const core::WriteResult r = kopiere(dm, ziel, vorgaengerAtrNrS);
        // A refusal keeps its own text, the deleted order; other failures get the general copy
        // message.
        if (r.isRefused()) return r;
        if (!r.ok()) return core::WriteResult::failed(kKopierFehler);
        t.commit();
        // Set only after the commit, and only when rows were really added.
        if (r.key > 0) dm.GlModify = true;
        return r;
    } catch (const db::DbError&) {
        // An exception out of postRow skips the reset in kopiere, so it is made up for here.
        dm.GlGruppe = 0;
        return core::WriteResult::failed(kKopierFehler);
    }
}

FolgeSpeichern Folge_Speichern(core::TDataModule01& dm, Auftrag& a, bool inhaltKopieren, const QDate& heute) {
    FolgeSpeichern erg;
    // Snapshot for zurueck: the caller's record and dm.GlAtrNrS must not keep the number of an
    // order that was never committed.
    const Auftrag vorher = a;
    const QString atrNrVorher = dm.GlAtrNrS;
    const auto zurueck = [&](const core::WriteResult& r) {
        a = vorher;
        dm.GlAtrNrS = atrNrVorher;
        // Replaces only the WriteResult part of erg, which is why the order number is cleared
        // separately.
        static_cast<core::WriteResult&>(erg) = r;
        erg.atrNrS.clear();
        return erg;
    };
    try {
        db::Transaction t(dm.db());
        static_cast<Speichern&>(erg) = speichern(dm, a, heute);
        if (!erg.ok()) return erg;
        // Without a predecessor number the order is saved alone and kopiert stays 0.
        if (inhaltKopieren && !a.atrOrgS.isEmpty()) {
            const core::WriteResult r = kopiere(dm, a, a.atrOrgS);
            if (!r.ok()) return zurueck(core::WriteResult::failed(kKopierFehler));
            erg.kopiert = int(r.key);
        }
        // Inside the try, so a failing commit is also undone through zurueck.
        t.commit();
    } catch (const db::DbError&) {
        dm.GlGruppe = 0;
        return zurueck(core::WriteResult::failed(kKopierFehler));
    }
    return erg;
}

} // namespace orders
