/*
 * Runs two maintenance checks on the object table: one has the status of listed rows evaluated
 * again, the other fills in missing class numbers from the class texts. Reorg_FK_ONr chooses the
 * rows, drops the permanently removed ones and leaves the evaluation to core.
 * Check_ObjektKlassenId collects rows with number 0, looks their texts up in VAKO033 and writes
 * the numbers in one transaction. Database errors met here become a message in the first and a
 * failed result in the second.
 */
#include "playgrounds/SPP_Objekte_2_Check.h"

#include "core/DataModule.h"
#include "core/Haltepunkt.h"
#include "core/a_ZFkt_SPP_sql.h"
#include "db/Conditions.h"
#include "db/Connection.h"
#include "platform/MessageService.h"

#include <QHash>
#include <map>

namespace playgrounds {

const QString kStatusLaeuft = QStringLiteral("Die Überprüfung der Statusangaben läuft ...");
const QString kFrageKlassenId = QStringLiteral("Objektklassen-Id Prüfen/Setzen\r\n\r\nÜberprüfung starten?");
const QString kFrageObjektstatus = QStringLiteral("Objektstatus Prüfen\r\n\r\nÜberprüfung starten?");
QString kFrageKlassenIdKunde(int kunde) {
    return QStringLiteral("Objektklassen-Id Prüfen/Setzen\r\n\r\nÜberprüfung NUR für aktuellen Kunden ") + QString::number(kunde) +
           QStringLiteral(" starten?");
}
const QString kFrageKlassenIdAlle = QStringLiteral("Objektklassen-Id Prüfen/Setzen\r\n\r\nÜberprüfung für ALLE Kunden starten?");
const QString kKlassenIdAbbruch = QStringLiteral("HINWEIS:\r\n\r\nDie Überprüfung wird abgebrochen!");
const QString kKeineKlassenIdNull = QStringLiteral("Keine Objekte mit ObjektklassenId=0");
const QString kFehlerLesen010 = QStringLiteral("Fehler Ermitteln Objektklasse <010>");
const QString kFehlerLesen033 = QStringLiteral("Fehler Ermitteln ObjektklassenId <033>");
const QString kFehlerSchreiben010 = QStringLiteral("FEHLER Schreiben ObjektKlassenId <010>");
// The second number is part of the first: with 12 and 3, twelve rows were changed and three of
// those had a text without a matching class.
QString kKlassenIdErgebnis(int aend, int unbestimmt) {
    return QStringLiteral("Verarbeitungshinweis:\r\n\r\nEs wurden insgesamt ") + QString::number(aend) +
           QStringLiteral(" ObjektklassenId angepasst\r\nDavon ") + QString::number(unbestimmt) + QStringLiteral(" unbestimmt (1)");
}

namespace {

// NULL has to be named, since in SQL a comparison with NULL is not true and those rows would drop
// out. With the limit 9, a row with 8 stays and one with 9 goes.
const QString kDauerhaftDa = QStringLiteral("(Dauer_Entf IS NULL) OR (Dauer_Entf<?)");
constexpr int kDauerhaftEntfernt = 9;

// The listed rows that are not permanently removed.
QList<int> nichtDauerhaftEntfernt(core::TDataModule01& dm, const QString& t010, const QList<int>& zeilen) {
    db::Conditions w(dm.db().dialect());
    w.in(QStringLiteral("LfdNr"), zeilen).add(kDauerhaftDa, {kDauerhaftEntfernt});
    QList<int> out;
    for (const db::Row& r : dm.db().select(QStringLiteral("SELECT LfdNr FROM ") + t010 + w.where() + QStringLiteral(" ORDER BY LfdNr"), w.binds()))
        out << r.toInt(QStringLiteral("LfdNr"));
    return out;
}

void kundeFilter(const core::TDataModule01& dm, bool nurKunde, db::Conditions& w) {
    // Without nurKunde no condition is added and the statement covers the rows of every customer
    // in the table.
    if (nurKunde) w.equals(QStringLiteral("LfdNr_VAKO001"), dm.GlLfdNr001);
}

} // namespace

core::ObjektStatusErgebnis Reorg_FK_ONr(core::TDataModule01& dm, bool nurPlaetze, const QList<int>& gelistet, int aktuelleZeile) {
    // The playground check takes the whole list, the object check only the current row. A row
    // number of 0 gives an empty list, and the function returns before any query.
    const QList<int> zeilen = nurPlaetze ? gelistet : (aktuelleZeile > 0 ? QList<int>{aktuelleZeile} : QList<int>{});
    if (zeilen.isEmpty()) return {};
    QString t010, t020;
    QList<int> zuBewerten;
    try {
        t010 = core::spp::objectTable(dm);
        t020 = core::spp::table(dm, QStringLiteral("VAKO020"));
        zuBewerten = nichtDauerhaftEntfernt(dm, t010, zeilen);
    } catch (const db::DbError& e) {
        // The message is shown here, so the caller gets only the unsuccessful result with zero
        // counts.
        platform::MessageService::error(core::datenbankFehler(e));
        return {false, 0, 0, 0};
    }
    if (zuBewerten.isEmpty()) return {};
    if (nurPlaetze) return core::Check_ObjektStatus_Plaetze(dm, true, t010, t020, zuBewerten, false);
    // In this branch the list was built from the one current row, so first() is that row.
    return core::Check_ObjektStatus_1(dm, true, t010, t020, zuBewerten.first(), false);
}

bool bietetKlassenIdPruefung(const core::TDataModule01& dm) { return dm.GlZugriff == 99; }

bool bietetStatusPruefung(const core::TDataModule01& dm) {
    // Trimmed, so blanks around the stored value do not affect the comparison.
    const QString m = dm.GlMandant.trimmed();
    return m == QLatin1String("386") || m == QLatin1String("999");
}

// Rows whose text matches a class get its number, all others get 1. Since only number 0 is
// selected, a later run does not pick up rows already set to 1.
KlassenIdErgebnis Check_ObjektKlassenId(core::TDataModule01& dm, bool nurKunde) {
    KlassenIdErgebnis erg;
    db::Connection& c = dm.db();
    QString t010;
    db::Rows zeilen;
    try {
        t010 = core::spp::objectTable(dm);
        db::Conditions w(c.dialect());
        kundeFilter(dm, nurKunde, w);
        w.compare(QStringLiteral("ObjektArt"), QStringLiteral(">"), 1).equals(QStringLiteral("ObjektKlassenId"), 0);
        zeilen = c.select(QStringLiteral("SELECT LfdNr, ObjektKlasse FROM ") + t010 + w.where() + QStringLiteral(" ORDER BY LfdNr"), w.binds());
    } catch (const db::DbError&) {
        // The cast assigns only the WriteResult part and leaves the fields of KlassenIdErgebnis
        // itself untouched.
        static_cast<core::WriteResult&>(erg) = core::WriteResult::failed(kFehlerLesen010);
        // Also set after a failed read, so this flag alone does not tell an empty selection from
        // an error.
        erg.keineZeilen = true;
        return erg;
    }
    if (zeilen.isEmpty()) {
        erg.keineZeilen = true;
        return erg;
    }

    // The class numbers are read under the classes' locks and written before they go: a class deleted on
    // another workstation meanwhile is either gone here or finds the numbers written and empties them.
    int aend = 0, unbestimmt = 0;
    try {
        db::Transaction tx(c);
        // the class numbers of the texts, read at once; the lowest number wins a text that is there twice
        QStringList texte;
        // The comparison here respects case, so "Wippe" and "WIPPE" are both collected; they meet
        // again under one upper-cased key in nummer.
        for (const db::Row& r : zeilen)
            if (const QString k = r.str(QStringLiteral("ObjektKlasse")); !k.trimmed().isEmpty() && !texte.contains(k)) texte << k;
        QHash<QString, int> nummer;   // by the text upper-cased, as the database compared it
        // When all texts are blank there is nothing to look up, and the rows go straight to number
        // 1.
        if (!texte.isEmpty()) {
            // Has its own catch so that a failed class lookup is reported as a read error, and the
            // function returns before any UPDATE.
            try {
                db::Conditions w(c.dialect());
                w.inCI(QStringLiteral("Klasse"), texte);
                // Ascending order together with the contains test lets the first hit stay: if
                // classes 4 and 9 share a text, 4 is kept.
                for (const db::Row& r : c.select(QStringLiteral("SELECT LfdNr, Klasse FROM ") + core::spp::table(dm, QStringLiteral("VAKO033")) +
                                                     w.where() + QStringLiteral(" ORDER BY LfdNr") + c.dialect().forUpdate(),
                                                 w.binds()))
                    if (const QString key = db::Dialect::gross(r.str(QStringLiteral("Klasse"))); !nummer.contains(key)) nummer.insert(key, r.toInt(QStringLiteral("LfdNr")));
            } catch (const db::DbError&) {
                // the rows keep number 0
                static_cast<core::WriteResult&>(erg) = core::WriteResult::failed(kFehlerLesen033);
                return erg;
            }
        }

        // Grouped by number, so each class needs one UPDATE. Rows 3 and 8 of class 4 and row 5
        // without a text give 1 -> {5} and 4 -> {3, 8}, two statements.
        std::map<int, QList<int>> nachNummer;
        for (const db::Row& r : zeilen) {
            const QString k = r.str(QStringLiteral("ObjektKlasse"));
            // A blank text means number 1 and is not counted. A text that finds no class also ends
            // at 1 but raises unbestimmt.
            int nr = 1;
            if (!k.trimmed().isEmpty()) {
                nr = nummer.value(db::Dialect::gross(k), 0);
                if (nr == 0) {
                    nr = 1;
                    ++unbestimmt;
                }
            }
            nachNummer[nr] << r.toInt(QStringLiteral("LfdNr"));
        }
        core::halt("klassenId.gelesen");
        for (const auto& [nr, nummern] : nachNummer) {
            db::Conditions w(c.dialect());
            kundeFilter(dm, nurKunde, w);
            // Tested again because the rows were selected before the transaction began: one that
            // has received a number since then keeps it.
            w.in(QStringLiteral("LfdNr"), nummern).equals(QStringLiteral("ObjektKlassenId"), 0);
            // The number is bound first, as its placeholder in SET stands before those of the
            // WHERE part.
            aend += c.execute(QStringLiteral("UPDATE ") + t010 + QStringLiteral(" SET ObjektKlassenId=?") + w.where(), QVariantList{nr} + w.binds());
        }
        tx.commit();
    } catch (const db::DbError&) {
        static_cast<core::WriteResult&>(erg) = core::WriteResult::failed(kFehlerSchreiben010);
        return erg;
    }
    // Set only after the commit, as are the counts below, so a failed run passes on no figures
    // from its unfinished work.
    dm.GlModify = true;
    erg.aend = aend;
    erg.unbestimmt = unbestimmt;
    return erg;
}

} // namespace playgrounds
