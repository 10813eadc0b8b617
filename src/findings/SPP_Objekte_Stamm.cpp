/*
 * Reads and writes the catalogue table VAKO030, in which class rows and finding rows (Befund=1)
 * lie side by side and Gruppe names the row a row belongs under; a head row names itself there.
 * The list methods only build queries for a grid, while the name list, the tree and single rows
 * are read at once. Saving runs from the input check over the title check into one transaction,
 * and the number and group of the row come back in the result. Saving a new row under a parent and
 * deleting take the same table lock, so neither works on a tree the other is just changing.
 * Picture files lie outside the transaction and are handled apart from the rows.
 */
#include "findings/SPP_Objekte_Stamm.h"

#include "core/BildAblage.h"
#include "core/Lesefehler.h"
#include "core/DataModule.h"
#include "core/Haltepunkt.h"
#include "core/Record.h"
#include "core/RunningNumbers.h"
#include "core/TableDataset.h"
#include "core/a_ZFkt_SPP.h"
#include "core/Verweise.h"
#include "core/a_ZFkt_Bilder.h"
#include "core/FeldWert.h"
#include "db/Conditions.h"
#include "findings/Objekt_Befund_Stamm_Edit.h"
#include "findings/SPP_Befunde.h"
#include "platform/MessageService.h"
#include "platform/DateiImOrdner.h"
#include "platform/PathMapping.h"
#include "platform/Zeichensatz.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace findings {

const QString kKopieFrage = QStringLiteral("Verarbeitungs-Frage:\r\n\r\nSoll ein NEUAUFBAU aus KOPIE durchgeführt werden?\r\n\r\n");
const QString kHauptklasseBefundFrage =
    QStringLiteral("Verarbeitungs-Frage:\r\n\r\nSoll ein neuer Befund für die HAUPTKLASSE erstellt werden?\r\n\r\n");
// The text also serves as a marker: speichern compares the first error with it to decide which
// field the refusal names.
const QString kKeineObjektbezeichnung = QStringLiteral("Es ist keine Objektbezeichnung eingegeben!");
const QString kKlasseFrage =
    QStringLiteral("ACHTUNG:\r\n\r\nSie haben keine OBJEKTKLASSE ausgewählt!\r\nWollen Sie eine NEUE OBJEKTKLASSE erfassen?");
const QString kKeineObjektklasse = QStringLiteral("Es ist keine OBJEKTKLASSE eingegeben!");
const QString kSatzNichtGelesen = QStringLiteral("FEHLER\r\n\r\nDer angeforderte Datensatz konnte nicht gelesen werden");
const QString kKeineDokumente030 = QStringLiteral("Keine Dokuemnte zum Stammsatz vorhanden");
const QString kBildErsetzenFrage =
    QStringLiteral("Verarbeitungs-Hinweis:\r\n\r\nEs ist bereits ein Bild zum Objekt gespeichert!\r\nSoll dieses Bild ersetzt werden?");
const QString kBildEntfernenFrage =
    QStringLiteral("ACHTUNG:\r\n\r\nSie sind dabei das Bild zum Objekt zu LÖSCHEN!\r\nSoll dieses Bild ENDGÜLTIG GELÖSCHT werden?");
const QString kBildNichtGeloescht = QStringLiteral(
    "FEHLER:\r\n\r\nDas angegebene Bild konnte nicht gelöscht werden!\r\nDer Der Bildeintrag beim Objekt bleibt stehen.");

namespace {
const QString kTabelle = QStringLiteral("VAKO030");
// class rows; rows imported without the bit count as class rows
const QString kKlassenzeile = QStringLiteral("COALESCE(Befund,0)<>1");
} // namespace

// The sentence with the counts appears as soon as one of them is above zero, and then shows both:
// 3 and 0 gives "3 Unter-Sätze und 0 Befund-Vorlagen". With nothing below the row it is left out.
QString loeschFrage030(const QString& treeTitle, int lfdNr, int unterSaetze, int vorlagen) {
    QString mit;
    if (unterSaetze > 0 || vorlagen > 0)
        mit = QStringLiteral("Mit ihm werden ") + QString::number(unterSaetze) + QStringLiteral(" Unter-Sätze und ") +
              QString::number(vorlagen) + QStringLiteral(" Befund-Vorlagen gelöscht!\r\n\r\n");
    return QStringLiteral("Verarbeitungs-Frage:\r\n\r\nSind Sie sich absolut sicher, das angewählte Objekt:\r\n\r\n>>>    ") + treeTitle +
           QStringLiteral(" [Id:") + QString::number(lfdNr) + QStringLiteral("]\r\n") + QStringLiteral("\r\n") + mit +
           QStringLiteral("endgültig zu LÖSCHEN?") + QStringLiteral("\r\n") + QStringLiteral("\r\n");
}

SPPObjekteStamm::SPPObjekteStamm(core::TDataModule01& dm) : dm_(dm) {}

// Adds nothing for a blank search, so the caller's list stays unfiltered. Otherwise a hit in
// either column is enough, which is why the two tests sit in an OR group of their own before they
// join the caller's conditions.
void SPPObjekteStamm::suchBedingung(db::Conditions& w, const QString& such) const {
    if (such.trimmed().isEmpty()) return;
    db::Conditions oder(dm_.db().dialect(), db::Conditions::Join::Or);
    oder.contains(QStringLiteral("ObjektBezeichnung"), such).contains(QStringLiteral("Langtext1"), such);
    w.add(oder);
}

core::GridQuery SPPObjekteStamm::liste(int ebene, int gruppe, const QString& such) const {
    db::Conditions w(dm_.db().dialect());
    w.add(QStringLiteral("LfdNr>0"));
    // Level 0 takes rows that are their own group or carry image index 1. A deeper level takes the
    // rows of one group without its head: for group 7, row 12 with Gruppe 7 is listed, and row 7
    // with Gruppe 7 is not.
    if (ebene == 0) w.add(QStringLiteral("LfdNr=Gruppe OR TreeImageIndex=1"));
    else w.equals(QStringLiteral("Gruppe"), gruppe).add(QStringLiteral("Gruppe<>LfdNr"));
    w.add(kKlassenzeile);
    suchBedingung(w, such);
    // Text and bind values must come from the same w, after its last condition was added.
    return {QStringLiteral("SELECT * FROM ") + kTabelle + w.where(), w.binds(), QStringLiteral("ObjektKlasse, ObjektBezeichnung"),
            QStringLiteral("LfdNr"), QStringLiteral("LfdNr")};
}

QList<core::GridColumn> SPPObjekteStamm::listenSpalten() {
    return {{QStringLiteral("ObjektBezeichnung"), QStringLiteral("Bezeichnung"), 30},
            {QStringLiteral("LfdNr"), QStringLiteral("LfdNr"), 5, core::GridFormat::Integer}};
}

// The number of a finding row gives no result, just like a number that does not exist. speichern
// relies on this when it looks up a parent, so a finding is not accepted as one.
std::optional<db::Row> SPPObjekteStamm::satz(int lfdNr) const {
    return dm_.db().first(QStringLiteral("SELECT * FROM ") + kTabelle + QStringLiteral(" WHERE LfdNr=? AND ") + kKlassenzeile, {lfdNr});
}

core::GridQuery SPPObjekteStamm::befunde(int gruppe, const QString& such) const {
    db::Conditions w(dm_.db().dialect());
    // The counterpart of the class row filter: a row whose Befund is NULL counts as a class row
    // and does not appear here.
    w.equals(QStringLiteral("Gruppe"), gruppe).equals(QStringLiteral("Befund"), 1);
    suchBedingung(w, such);
    return {QStringLiteral("SELECT * FROM ") + kTabelle + w.where(), w.binds(), QStringLiteral("ObjektKlasse, ObjektBezeichnung"),
            QStringLiteral("LfdNr"), QStringLiteral("LfdNr")};
}

QList<core::GridColumn> SPPObjekteStamm::befundSpalten() {
    using core::GridFormat;
    return {{QStringLiteral("TreeTitle"), QStringLiteral("Befund"), 35},
            {QStringLiteral("Langtext1"), QStringLiteral("Langtext"), 70},
            {QStringLiteral("ObjektKlasse"), QStringLiteral("ObjektKlasse"), 15},
            {QStringLiteral("ErstDat"), QStringLiteral("erstellt"), 10, GridFormat::Date},
            {QStringLiteral("AendDat"), QStringLiteral("geändert"), 10, GridFormat::Date},
            {QStringLiteral("Gruppe"), QStringLiteral("Grp"), 5, GridFormat::Integer},
            {QStringLiteral("LfdNr"), QStringLiteral("LfdNr"), 5, GridFormat::Integer}};
}

// LfdNr as second sort key keeps classes of the same name in a fixed order.
db::Rows SPPObjekteStamm::klassenNamen() const {
    return dm_.db().select(QStringLiteral("SELECT LfdNr, ObjektBezeichnung FROM ") + kTabelle + QStringLiteral(" WHERE TreeImageIndex=1 AND ") +
                           kKlassenzeile + QStringLiteral(" ORDER BY ObjektBezeichnung, LfdNr"));
}

// The rows come flat and sorted by title, so a child can stand before its parent. Whoever builds
// the tree has to link them by Gruppe and must not count on the parent being there first.
db::Rows SPPObjekteStamm::baum() const {
    return dm_.db().select(QStringLiteral("SELECT LfdNr, Gruppe, TreeTitle, TreeImageIndex FROM ") + kTabelle + QStringLiteral(" WHERE ") +
                           kKlassenzeile + QStringLiteral(" ORDER BY TreeTitle, LfdNr"));
}

// Both fields are checked before returning, so one message can hold both errors, the title's
// first. If the user agrees to a new class, kontext is changed for the save that follows.
QStringList SPPObjekteStamm::pruefe(const KatalogEingabe& e, KatalogKontext& kontext, const std::function<bool()>& neueKlasse) const {
    QStringList fehler;
    if (e.TreeTitle.trimmed().isEmpty()) fehler << kKeineObjektbezeichnung;
    if (e.ObjektKlasse.trimmed().isEmpty()) {
        // Without a callback the answer counts as no, and the missing class is an error.
        if (neueKlasse && neueKlasse()) {
            kontext.gruppe = 0;
            kontext.neueHauptklasse = true;
        } else {
            fehler << kKeineObjektklasse;
        }
    }
    return fehler;
}

// Takes kontext by value, because pruefe may turn it into a new main class; the caller's copy
// stays as it was. For a change, kontext.gelesen must hold the row as it was read, since the
// comparisons and postEdit work with it.
KatalogErgebnis SPPObjekteStamm::speichern(const KatalogEingabe& e, KatalogKontext kontext, const std::function<bool()>& neueKlasse) {
    KatalogErgebnis out;
    const QStringList fehler = pruefe(e, kontext, neueKlasse);
    if (!fehler.isEmpty()) {
        // With both fields missing the title's message stands first, so the refusal names
        // TreeTitle.
        static_cast<core::WriteResult&>(out) = core::WriteResult::refused(eingabeFehler(fehler.join(QStringLiteral("\r\n"))),
                                                                           fehler.first() == kKeineObjektbezeichnung
                                                                               ? QStringLiteral("TreeTitle")
                                                                               : QStringLiteral("ObjektKlasse"));
        return out;
    }
    // The image index is the level plus one: a row saved on level 0 gets 1 and so shows up in
    // liste(0) and klassenNamen. Befund 0 keeps it among the class rows.
    core::Record rec{{"TreeTitle", e.TreeTitle},
                     {"ObjektKlasse", e.ObjektKlasse},
                     {"ObjektBezeichnung", e.ObjektBezeichnung},
                     {"Langtext1", e.Langtext1},
                     {"TreeImageIndex", kontext.ebene + 1},
                     {"Befund", 0}};
    if (kontext.neu) {
        // a copy carries the plural texts along; a changed row keeps its own
        rec.set(QStringLiteral("ObjektBezeichnungM"), e.ObjektBezeichnungM);
        rec.set(QStringLiteral("LangtextM"), e.LangtextM);
    } else {
        // Only a change brings its number along. For a new row it is missing here and is taken
        // from rec after the insert.
        rec.set(QStringLiteral("LfdNr"), kontext.lfdNr);
        // Has to run before the title check below, which compares rec with the same read row to
        // find titles left alone.
        core::wieGelesenLassen(rec, kontext.gelesen, kontext.wieBeimLesen);   // whatever the widget made of a text left alone
    }
    // class and device are found by their titles (the import matches them): a title typed holds what a key
    // may hold, so a blank look-alike never makes a second device beside the one it looks like
    for (const QString spalte : {QStringLiteral("TreeTitle"), QStringLiteral("ObjektBezeichnung"), QStringLiteral("ObjektKlasse")}) {
        const QString wert = rec.str(spalte);
        // An older title that breaks the key rule does not block a change to other fields; it is
        // checked once it differs from what was read.
        if (!kontext.neu && wert == kontext.gelesen.werte.str(spalte)) continue;   // as read
        if (const QString f = platform::schluesselZeichenFehler(wert); !f.isEmpty()) {
            static_cast<core::WriteResult&>(out) =
                core::WriteResult::refused(eingabeFehler(platform::schluesselAbgelehnt(core::feldBeschriftung(kTabelle, spalte), f)), spalte);
            return out;
        }
    }
    // the stamp takes a new row's parent from GlGruppe; below 1 the row becomes its own head row
    dm_.GlGruppe = kontext.neueHauptklasse ? 0 : kontext.gruppe;
    // Every refusal inside returns before the commit, so nothing of the save stays.
    static_cast<core::WriteResult&>(out) = core::guardWrite([&] {
        db::Transaction t(dm_.db());
        // a new row's parent is looked for under the catalogue's lock (core::lfdNrSperren), which its deletion
        // takes too: a parent deleted meanwhile is never named
        if (kontext.neu && dm_.GlGruppe > 0) {
            // The lock comes before the lookup. The other way round, a deletion could remove the
            // parent between the check and the insert.
            core::lfdNrSperren(dm_.db(), kTabelle);
            if (!satz(dm_.GlGruppe))
                return core::WriteResult::refused(QStringLiteral("Hinweis\r\n\r\nDie Gruppe, unter die ") + e.TreeTitle.trimmed() +
                                                  QStringLiteral(" eingeordnet werden sollte, wurde inzwischen gelöscht!"));
        }
        core::halt("katalog.elternGeprueft");
        const core::WriteResult r = kontext.neu ? core::postRow(dm_, kTabelle, rec, core::PostMode::Insert)
                                                : core::postEdit(dm_, kTabelle, rec, kontext.gelesen);
        if (r.ok()) t.commit();
        return r;
    });
    if (!out.ok()) return out;
    // rec was filled further by the insert, so the new row's number can be read from it.
    out.key = rec.toInt(QStringLiteral("LfdNr"));
    out.gruppe = rec.has(QStringLiteral("Gruppe")) ? rec.toInt(QStringLiteral("Gruppe")) : 0;
    // A change does not put Gruppe into rec, so the group is read from the table afterwards.
    if (!kontext.neu) {
        try {
            // The write is already committed here. A failed read is therefore only reported, and
            // the result still says saved.
            if (const auto r = satz(kontext.lfdNr)) out.gruppe = r->toInt(QStringLiteral("Gruppe"));
        } catch (const db::DbError& e) {
            core::zeigeLesefehler(e, QStringLiteral("Die Gruppe der Objektklasse kann nicht gelesen werden!"));
        }
    }
    return out;
}

// Collects the numbers of the rows below lfdNr and splits them into findings and other rows. With
// 5 rows below, 2 of them with Befund=1, vorlagen is 2 and unterSaetze is 5 - 2 = 3. The row
// itself is kept apart in lfdNr.
KatalogLoeschung SPPObjekteStamm::loeschung(int lfdNr) const {
    KatalogLoeschung l;
    l.lfdNr = lfdNr;
    QStringList keys;
    core::Find_Children(dm_, keys, false, QLatin1Char(' '), -1, kTabelle, lfdNr);
    for (const QString& k : keys) l.darunter << k.toInt();
    // With nothing below there is nothing to count, and the query would get an empty IN list.
    if (l.darunter.isEmpty()) return l;
    db::Conditions w(dm_.db().dialect());
    w.in(QStringLiteral("LfdNr"), l.darunter);
    // A NULL in Befund falls into the ELSE branch and so counts as a sub-row, in line with the
    // class row filter.
    const auto r = dm_.db().first(QStringLiteral("SELECT SUM(CASE WHEN Befund=1 THEN 1 ELSE 0 END) AS v, COUNT(*) AS n FROM ") + kTabelle +
                                      w.where(),
                                  w.binds());
    l.vorlagen = r ? r->toInt(QStringLiteral("v")) : 0;
    l.unterSaetze = (r ? r->toInt(QStringLiteral("n")) : 0) - l.vorlagen;
    return l;
}

// Deletes the row with everything below it. weg is declared outside the transaction because the
// picture step afterwards needs the same numbers.
core::WriteResult SPPObjekteStamm::loeschen(int lfdNr) {
    QList<int> weg;
    const core::WriteResult w = core::guardWrite([&] {
        db::Transaction t(dm_.db());
        // walked again under the catalogue's lock, which a new row under a parent takes: rows added meanwhile
        // go along too, and a row after this finds its parent gone
        core::lfdNrSperren(dm_.db(), kTabelle);
        const KatalogLoeschung l = loeschung(lfdNr);
        // The chosen row stands first, so the backward loop below reaches it last.
        weg = QList<int>{l.lfdNr} + l.darunter;
        // record-card entries and documents stay, without the link a later row would take over; settled before
        // the rows go, the rows below first
        db::Conditions w(dm_.db().dialect());
        w.in(QStringLiteral("LfdNr"), weg);
        // Counted before the DELETE, since afterwards the same condition finds nothing. A number
        // whose row is already gone is not counted.
        const int n = dm_.db().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + kTabelle + w.where(), w.binds()).toInt();
        for (auto k = weg.crbegin(); k != weg.crend(); ++k) core::regleVerweise(dm_, kTabelle, *k, core::katalogFolgen());
        dm_.db().execute(QStringLiteral("DELETE FROM ") + kTabelle + w.where(), w.binds());
        core::halt("katalog.geloescht");
        t.commit();
        return core::WriteResult::saved(n);
    });
    // the pictures once the rows are gone, so a row that takes a number again shows none of them
    if (w.ok())
        for (const QString& ordner : {dm_.paths.sTableDirPic, dm_.paths.sTableDirPic_Lok}) {
            // A folder that is not configured is skipped. Trouble with one folder gives a warning
            // at most; the other one is still handled and the deletion stays saved.
            if (ordner.trimmed().isEmpty()) continue;
            const platform::OffenerOrdner o = platform::OffenerOrdner::oeffnen(ordner);
            if (!o.ok()) {
                if (!o.ordnerFehlt()) platform::MessageService::warning(o.fehler());   // a folder never made holds nothing
                continue;
            }
            for (const int k : weg) core::inGeloescht(o, bildName(k), bildName(k));   // a picture not there stays unmoved
        }
    return w;
}

// The name depends on the number alone, e.g. OS030_12.jpg for row 12. This lets loeschen find the
// pictures after the rows, and with them BildNr, are gone.
QString SPPObjekteStamm::bildName(int lfdNr) { return QStringLiteral("OS030_%1.jpg").arg(lfdNr); }

// An empty name writes NULL and so clears the entry. The record holds just the key and BildNr, so
// no other input is passed along.
core::WriteResult SPPObjekteStamm::bildEintragen(int lfdNr, const QString& name) {
    core::Record rec{{"LfdNr", lfdNr}, {"BildNr", name.isEmpty() ? QVariant() : QVariant(name)}};
    return core::postRow(dm_, kTabelle, rec, core::PostMode::Edit);
}

// Removes the file only; BildNr in the row is not touched here and is changed through
// bildEintragen. The checks run from folder and name over the file type to existence, and nothing
// is removed until all have passed.
core::WriteResult SPPObjekteStamm::bildDateiLoeschen(const QString& name) const {
    if (name.trimmed().isEmpty()) return core::WriteResult::refused(kBildFehlt);
    const platform::OffenerOrdner o = platform::OffenerOrdner::oeffnen(dm_.paths.sTableDirPic);
    // Starts with the folder's own error; pruefe gets the same variable for its reason, so one
    // refusal serves both cases.
    QString fehler = o.fehler();
    if (!o.pruefe(name, &fehler)) return core::WriteResult::refused(fehler);
    if (!core::istBildDatei(name)) return core::WriteResult::refused(core::keinBildMeldung(name));
    if (o.art(name) == platform::OffenerOrdner::Art::Fehlt) return core::WriteResult::refused(kBildFehlt);
    if (!o.entfernen(name)) return core::WriteResult::failed(kBildNichtGeloescht);
    // The copy in the second folder comes after the main file, which is already gone by now. A
    // problem with the copy is therefore shown as a warning and does not change the result.
    if (!dm_.paths.sTableDirPic_Lok.trimmed().isEmpty())
        if (const QString kopie = core::bildEntfernen(dm_, dm_.paths.sTableDirPic_Lok, name); !kopie.isEmpty())
            platform::MessageService::warning(kopie);
    return core::WriteResult::saved();
}

} // namespace findings
