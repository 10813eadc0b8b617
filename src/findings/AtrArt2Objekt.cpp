/*
 * Reads the objects of chosen classes with or without an order kind and writes schedule entries of
 * that kind for the marked ones. A kind from arten goes with the marked object numbers into
 * zuordnen, which checks, counts and inserts inside one transaction; objekte then shows the
 * changed state. The free functions check input and build the texts of the dialog. objektKnoten
 * and objektNr belong together, because an object's number travels only in its node text, so a
 * change to one format needs the other. The class keeps nothing between calls but the reference to
 * the data module.
 */
#include "findings/AtrArt2Objekt.h"

#include "core/a_ZFkt_SPP_Fehlerklasse.h"
#include "core/AnzeigeText.h"
#include "core/AuftragsArten.h"
#include "core/DataModule.h"
#include "core/Haltepunkt.h"
#include "core/Feldlaenge.h"
#include "core/Record.h"
#include "core/RunningNumbers.h"
#include "core/a_VAKO_Listen.h"
#include "db/Conditions.h"

#include <QSet>

namespace findings {

const QString kKeineGeraeteklasse = QStringLiteral("HINWEIS:\r\n\r\nEs ist keine Geräteklasse selektiert!");
const QString kLeseOhneArtFehler = QStringLiteral("Fehler:\r\n\r\nFehler bei Ermitteln Geräte mit definierter ObjektKlasse!");
const QString kLeseMitArtFehler = QStringLiteral("Fehler:\r\n\r\nFehler bei Ermitteln Geräte mit definierter Auftrags-Art!");
const QString kAbstandFrage = QStringLiteral(
    "ACHTUNG!\r\n\r\nSie haben den ABSTAND, mit dem der Auftrag im Normalfall für die markierten Objekte ausgeführt werden soll, "
    "KEINE oder UNVOLLSTÄNDIGE Angaben gemacht.\r\n\r\nWollen Sie diese vervollständigen?");
const QString kAbstandNichtNumerisch = QStringLiteral("Eingabe-FEHLER:\r\n\r\nDie Angabe des Abstands ist nicht numerisch");
const QString kKeineObjekteMarkiert =
    QStringLiteral("ACHTUNG:\r\n\r\nEs sind kein Objekte zum Ändern markiert\r\nEs wird KEINE Verarbeitung ausgeführt.");
const QString kSchreibArtFehler = QStringLiteral("Fehler:\r\n\r\nFehler bei Schreiben Auftragsart!");

namespace {
// Handed to the value check and to the number allocation; the SQL texts below spell the table name
// out themselves, so a rename has to touch both.
const QString kPlan = QStringLiteral("VAKO017");
}

// The length test comes before the prefix test, so "SPP-A" with its five characters gives an empty
// code, while "SPP-AB" gives "AB".
QString pruefArtKz(const QString& artNr) {
    if (artNr.size() <= 5) return {};
    return artNr.startsWith(QLatin1String("SPP-")) ? artNr.mid(4) : artNr;
}

bool abstandGueltig(const QString& abstand) {
    bool ok = false;
    abstand.trimmed().toInt(&ok);
    return abstand.trimmed().isEmpty() || ok;
}

QString objektKnoten(const db::Row& r) {
    return QLatin1Char('[') + r.str(QStringLiteral("LfdNr")) + QStringLiteral("] ") + r.str(QStringLiteral("ObjektBezeichnung")) +
           core::klammerZusatz(r.str(QStringLiteral("Klasse")));
}

// Reads up to the first closing bracket, so brackets later in the name do no harm: "[12] Rutsche
// [alt]" has it at index 3 and gives 12. Text between the brackets that is no number also gives 0,
// which callers treat as "no object".
int objektNr(const QString& knoten) {
    if (!knoten.startsWith(QLatin1Char('['))) return 0;
    const int ende = knoten.indexOf(QLatin1Char(']'));
    return ende < 0 ? 0 : knoten.mid(1, ende - 1).toInt();
}

// Zero takes the singular noun as well, since the test is for fewer than two.
QString titelOhneArt(int anzahl) {
    return QStringLiteral(" Insgesamt sind ") + QString::number(anzahl) +
           (anzahl < 2 ? QStringLiteral(" Objekt der gewählten Objektklasse") : QStringLiteral(" Objekte der gewählten Objektklasse"));
}

QString titelMitArt(int anzahl) {
    return QStringLiteral(" Insgesamt ") + QString::number(anzahl) +
           (anzahl < 2 ? QStringLiteral(" Objekt der Prüfart zugeordnet") : QStringLiteral(" Objekte der Prüfart zugeordnet"));
}

QString unterklassenFrage(const QString& erste, int unterklassen) {
    return QStringLiteral("Verarbeitungsfrage:\r\n\r\nSollen die zu: ") + erste + QStringLiteral("\r\ngehörenden ") +
           QString::number(unterklassen) + QStringLiteral(" Unterklassen mit angezogen werden?");
}

QString zuordnenFrage(int markiert, const QString& art) {
    return QStringLiteral("Frage:\r\nSind Sie sich sicher, ALLEN ") + QString::number(markiert) +
           QStringLiteral(" von Ihnen MARKIERTEN Objekten die Auftragsart:\r\n>") + art + QStringLiteral("<\r\n zuzuordnen?");
}

QString lesefehlerObjekt(int lfdNr) {
    return QStringLiteral("LESEFEHLER:\r\n\r\nDas Objekte mit der LfdNr ") + QString::number(lfdNr) + QStringLiteral(" konnte nicht gelesen werden");
}

QString ergebnisMeldung(int geschrieben, int vorhanden) {
    QString s = QStringLiteral("Verarbeitungs-Meldung:\r\n\r\n");
    if (geschrieben > 0) s += QStringLiteral("bei ") + QString::number(geschrieben) + QStringLiteral(" Objekten Auftrags-Arten hinzugefügt.\r\n");
    if (vorhanden > 0) s += QStringLiteral("bei ") + QString::number(vorhanden) + QStringLiteral("Objekten war die Auftrags-Art bereits eingetragen.");
    return s;
}

AtrArt2Objekt::AtrArt2Objekt(core::TDataModule01& dm) : dm_(dm) {}

QList<Auftragsart> AtrArt2Objekt::arten() const {
    const core::Liste058 l = core::Versorg_Liste_vako058(dm_, QStringLiteral("S"), QStringLiteral("AUFTRAGSART"));
    QList<Auftragsart> out;
    // Without kinds the standard intervals are not read at all.
    if (l.count == 0) return out;
    const QHash<QString, core::Abstand> abstaende = core::standardAbstaende(dm_);
    for (int i = 0; i < l.count; ++i) {
        // The three lists run in parallel by index. A kind without a standard interval gets a
        // default Abstand from value(), so it stays in the list.
        const core::Abstand a = abstaende.value(core::abstandSchluessel(l.li_idnr.value(i), l.li_ergabk.value(i)));
        out.append({l.li_ergbez.value(i), l.li_ergabk.value(i), l.li_idnr.value(i).toInt(), a.abstand, a.einheit});
    }
    return out;
}

db::Rows AtrArt2Objekt::objekte(const QList<int>& klassen, std::optional<int> artLfdNr, bool mitArt) const {
    db::Conditions w(dm_.db().dialect());
    // The explicit NULL test is needed because NULL<9 is not true in SQL, and objects with no
    // Dauer_Entf would drop out.
    w.isNull(QStringLiteral("o.LoeDat")).add(QStringLiteral("o.Dauer_Entf<9 OR o.Dauer_Entf IS NULL"));
    w.in(QStringLiteral("o.ObjektKlassenId"), klassen);
    // NOT EXISTS: an entry without object would make NOT IN find nothing at all
    if (artLfdNr)
        w.add((mitArt ? QStringLiteral("EXISTS") : QStringLiteral("NOT EXISTS")) +
                  QStringLiteral(" (SELECT 1 FROM VAKO017 s WHERE s.LfdNr_VAKO010=o.LfdNr AND s.PruefLfdNr=?)"),
              {*artLfdNr});
    // Both joins are inner, so an object whose Gruppe or class id finds no row is not listed. The
    // order matters to the tree, which starts a new node whenever district or playground changes
    // from one row to the next; COALESCE keeps NULL and empty districts side by side.
    return dm_.db().select(QStringLiteral("SELECT o.TreeTitle, o.LfdNr, o.Gruppe, o.ObjektBezeichnung, p.ObjektKlasse AS Platzart, "
                                          "o.ObjektKlassenId, p.ObjektBezeichnung AS platzname, p.Ort_OT, k.Klasse, o.ObjektIdNr, o.BildNr "
                                          "FROM VAKO010 o JOIN VAKO010 p ON p.LfdNr=o.Gruppe JOIN VAKO033 k ON k.LfdNr=o.ObjektKlassenId") +
                               w.where() +
                               QStringLiteral(" ORDER BY COALESCE(p.Ort_OT,''), p.ObjektBezeichnung, p.LfdNr, o.ObjektBezeichnung, o.LfdNr"),
                           w.binds());
}

ZuordnungsErgebnis AtrArt2Objekt::zuordnen(const ArtZuordnung& z, const QDateTime& jetzt) {
    ZuordnungsErgebnis e;
    QList<int> objekte;
    // Duplicates must go, because the number of rows read is compared with the size of this list
    // further down; a number held twice would look like a missing object.
    for (int n : z.objekte)
        if (n > 0 && !objekte.contains(n)) objekte << n;
    if (objekte.isEmpty()) return e;
    bool ok = false;
    // An empty text gives 0, but so does one that is no number; callers therefore check with
    // abstandGueltig first.
    const int abstand = z.abstand.trimmed().toInt(&ok);
    const QString kz = pruefArtKz(z.art.artNr);
    const int art = z.art.artLfdNr;
    e.write = core::guardWrite([&] {
        db::Connection& c = dm_.db();
        // the same in every entry: a value its column cannot hold stops the run before anything is sent
        core::pruefeWerte(kPlan, core::Record{{"PruefArtKZ", kz}, {"PruefArt", z.art.name}, {"Einheit", z.einheit}, {"ErstKenn", dm_.GlNKz}});
        db::Transaction tx(c);
        // the kind's rows first, held until the commit: a kind deleted meanwhile is named by no entry, and its
        // deletion waits and then counts the entries written here
        if (!core::auftragsArtSperren(c, art)) return core::WriteResult::refused(core::auftragsArtGeloescht(z.art.name, art));
        core::withNextLfdNr(c, kPlan, [&](int next) {
            // the objects and playgrounds the entries name held until the commit: a deletion waits and then
            // takes the entries along
            core::objekteHalten(c, QStringLiteral("VAKO010"), objekte);
            // read under the lock of the schedule's numbers, so an entry another workstation wrote is seen
            db::Conditions marked(c.dialect());
            // One condition serves the count, the search for missing objects and the insert, so
            // all three look at the same set.
            marked.in(QStringLiteral("o.LfdNr"), objekte);
            // An aggregate without GROUP BY returns one row even when nothing matches, which is
            // why the result can be dereferenced; SUM would then be NULL, hence the COALESCE. The
            // count has to run before the insert, or the new entries would be counted as already
            // there.
            const db::Row stand = *c.first(QStringLiteral("SELECT COUNT(*) AS Gelesen, COALESCE(SUM(CASE WHEN EXISTS (SELECT 1 FROM VAKO017 s "
                                                         "WHERE s.LfdNr_VAKO010=o.LfdNr AND s.PruefLfdNr=?) THEN 1 ELSE 0 END), 0) AS Vorhanden "
                                                         "FROM VAKO010 o") +
                                              marked.where(),
                                          QVariantList{art} + marked.binds());
            e.vorhanden = stand.toInt(QStringLiteral("Vorhanden"));
            // The second read is made only when objects are missing: with 5 marked and 4 read, it
            // finds which number to report. The others are still processed.
            if (stand.toInt(QStringLiteral("Gelesen")) < objekte.size()) {
                QSet<int> gelesen;
                for (const db::Row& r : c.select(QStringLiteral("SELECT o.LfdNr FROM VAKO010 o") + marked.where(), marked.binds()))
                    gelesen.insert(r.toInt(QStringLiteral("LfdNr")));
                for (int n : objekte)
                    if (!gelesen.contains(n)) e.nichtGelesen << n;
            }
            // PostgreSQL types an untyped parameter in a SELECT list as text
            const bool pg = c.engine() == db::Engine::PostgreSQL;
            auto typed = [pg](const char* type) { return pg ? QStringLiteral("CAST(? AS %1)").arg(QLatin1String(type)) : QStringLiteral("?"); };
            // A client number that is not numeric is written as NULL of type integer, not as 0.
            const int mandant = dm_.GlMandant.trimmed().toInt(&ok);
            // The order must follow the placeholders of the statement, the numbered ones included:
            // nine values for the SELECT list, then the marked objects, then the kind again for
            // NOT EXISTS. ROW_NUMBER starts at 1, so next - 1 is passed: with next = 501, three
            // entries get 501, 502 and 503.
            QVariantList binds{ok ? QVariant(mandant) : QVariant(QMetaType(QMetaType::Int)), next - 1, jetzt, dm_.GlNKz, kz, z.art.name,
                               abstand, z.einheit, art};
            binds << marked.binds() << art;
            // ROW_NUMBER counts only rows that pass the WHERE clause, so skipped objects leave no
            // gaps in the numbers. An object with ObjektArt of 1 or less and no entry of the kind
            // is neither written nor counted as existing, so the figures need not add up to the
            // number marked.
            e.geschrieben = c.execute(
                QStringLiteral("INSERT INTO VAKO017 (Mandant,LfdNr,Gruppe,TreeTitle,ErstDat,ErstKenn,LfdNr_VAKO010,ObjektIdNr,"
                               "PruefArtKZ,PruefArt,PruefAbstand,Einheit,PruefLfdNr) "
                               "SELECT %1, %2 + ROW_NUMBER() OVER (ORDER BY o.LfdNr), o.Gruppe, o.TreeTitle, %3, ?, o.LfdNr, o.ObjektIdNr, "
                               "?, ?, %4, ?, %5 FROM VAKO010 o")
                        .arg(typed("INTEGER"), typed("INTEGER"), typed("TIMESTAMP"), typed("INTEGER"), typed("INTEGER")) +
                    marked.where() +
                    QStringLiteral(" AND o.ObjektArt>1 AND NOT EXISTS (SELECT 1 FROM VAKO017 s WHERE s.LfdNr_VAKO010=o.LfdNr AND s.PruefLfdNr=?)"),
                binds);
        });
        core::halt("artzuordnung.geschrieben");
        tx.commit();
        return core::WriteResult::saved();
    });
    // Only a failure gets the general text; a refusal, such as for a deleted kind, keeps its own
    // message.
    if (e.write.isFailed()) e.write.message = kSchreibArtFehler;
    // The insert may have set the count before a later step failed, and the caller starts the
    // schedule completion on a count above 0.
    if (!e.write.ok()) e.geschrieben = 0;
    return e;
}

} // namespace findings
