/*
 * Pairs classes of another tenant database with own classes and copies catalogue findings across.
 * Source and own tables are reached through the one connection of dm_, the source ones under a
 * database-qualified name that fremdeTabelle builds. The selection lists shrink to a blank entry
 * when a read fails, while the two class queries pass the error on to the window. The two writing
 * methods share one order: open a transaction, lock the own class, read, write under fresh running
 * numbers, commit. A return before the commit leaves nothing stored.
 */
#include "findings/Objekt_Befund_Stamm_Import.h"

#include "core/RowUpdate.h"
#include "db/Conditions.h"
#include "core/DataModule.h"
#include "core/Haltepunkt.h"
#include "core/KlassenSperre.h"
#include "core/Record.h"
#include "core/RunningNumbers.h"
#include "db/Connection.h"
#include "db/Resolver.h"
#include "findings/Objekt_Befund_Stamm.h"
#include "findings/Objekt_Befund_Stamm_Edit.h"

namespace findings {

const QString kFremdKlassenFehler = QStringLiteral("Fehler*\r\n\r\nFehler bei Ermittlung Fremd-Objektklassen");
const QString kNixMarkiert = QStringLiteral("Fehler:\r\nNIX markiert ?\?!");
const QString kImportEndeFrage = QStringLiteral(
    "ACHTUNG:\r\n\r\nEs wurden für weniger Klassen Befunde geschrieben als selektiert\r\nSoll der Import trotzdem beendet werden?");
const QString kKeineWebId = QStringLiteral("Eingabe-FEHLER:\r\n\r\nEs ist keine Quell-DB oder kein Quell-Prüfer (WebId) gewählt!");
const QString kUebernahmeFehler = QStringLiteral("Schreibfehler: <Wr_034>\r\n\r\nFehler bei Übernahme der Stamm-Befunde");

QString klassenCaption(const QString& name, int gruppe, int lfdNr) {
    return name + QStringLiteral(" [") + QString::number(gruppe) + QLatin1Char('/') + QString::number(lfdNr) + QLatin1Char(']');
}

// An empty HKlasseE marks a class for which the LEFT JOIN in eigeneKlassen found no mapping. With
// HKlasseE 3, UKlasseE 7, webid 12 and extdbnr 5 the result is "3/7  [Id: 12, DB: 5]"; without a
// webid the bracket is left out and "3/7" remains.
QString zuordnungsText(const db::Row& k) {
    if (k.str(QStringLiteral("HKlasseE")).isEmpty()) return {};
    QString t = k.str(QStringLiteral("HKlasseE")) + QLatin1Char('/') + k.str(QStringLiteral("UKlasseE"));
    if (!k.str(QStringLiteral("webid")).isEmpty())
        t += QStringLiteral("  [Id: ") + k.str(QStringLiteral("webid")) + QStringLiteral(", DB: ") + k.str(QStringLiteral("extdbnr")) +
             QLatin1Char(']');
    return t;
}

QString zuordnungSpeichernFrage(const QString& quelle, const QString& ziel) {
    return QStringLiteral("FRAGE:\r\n\r\nSollen die Zuordnung der selektierten Klasse:\r\n") + quelle +
           QStringLiteral("\r\n   zu der Klasse\r\n") + ziel + QStringLiteral("\r\n   gespeichert werden?");
}

QString zuordnungTrotzdemFrage(const QString& ziel, const QString& bisher) {
    return QStringLiteral("HINWEIS:\r\n\r\nFür die Aktuelle ObjektklasseKlasse:\r\n  > ") + ziel + QStringLiteral(" <\r\n") +
           QStringLiteral("ist bereits die externe Klasse:\r\n  > ") + bisher + QStringLiteral("< eingetragen.\r\n\r\n") +
           QStringLiteral("Soll die Zuordnung TROTZDEM geschrieben werden?");
}

QString uebernahmeFrage(const QString& quelle, const QString& ziel) {
    return QStringLiteral("FRAGE:\r\n\r\nSollen ALLE Stammbefunde der Klasse:\r\n") + quelle + QStringLiteral("\r\nin die Klasse\r\n") + ziel +
           QStringLiteral("\r\nübernommen werden?");
}

KatalogImport::KatalogImport(core::TDataModule01& dm) : dm_(dm) {}

// Number 7 becomes database VAKO_7. A database name cannot be bound as a query parameter and ends
// up in the SQL text, so it has to pass validDatabaseName first, and only then is the server asked
// for it. A blank number, an invalid name and a missing database all throw the same DbError.
QString KatalogImport::fremdeTabelle(const QString& extDbNr, const QString& tabelle) const {
    const QString datenbank = QStringLiteral("VAKO_") + extDbNr.trimmed();
    db::Resolver r(dm_.db());
    if (extDbNr.trimmed().isEmpty() || !db::Resolver::validDatabaseName(datenbank) || !r.databaseExists(datenbank)) throw db::DbError(QStringLiteral("source database missing: ") + datenbank);
    return r.inDatabase(datenbank, tabelle);
}

// The LEFT JOIN keeps classes without a mapping in the list. The order by Gruppe holds each group
// together, which the tree needs, because it hangs a sub-class below the root added last.
db::Rows KatalogImport::eigeneKlassen() const {
    return dm_.db().select(QStringLiteral("SELECT z.LfdNr, z.Gruppe, z.Klasse, l.HKlasseE, l.UKlasseE, l.WEBId AS webid, "
                                          "l.ExtDBNr AS extdbnr FROM VAKO033 z LEFT JOIN VAKO037 l ON z.Gruppe=l.HKlasse AND "
                                          "z.LfdNr=l.UKlasse ORDER BY z.Gruppe, z.LfdNr, l.LfdNr"));
}

db::Rows KatalogImport::quellKlassen(const QString& extDbNr) const {
    return dm_.db().select(QStringLiteral("SELECT LfdNr, Gruppe, Klasse FROM ") + fremdeTabelle(extDbNr, QStringLiteral("VAKO033")) +
                           QStringLiteral(" ORDER BY Gruppe, LfdNr, Klasse"));
}

QStringList KatalogImport::quellDatenbanken() const {
    QStringList out{QString()};
    try {
        const QString konten = webKonten(dm_);
        if (konten.isEmpty()) return out;
        for (const db::Row& r : dm_.db().select(QStringLiteral("SELECT DISTINCT Mandant FROM ") + konten + QStringLiteral(" ORDER BY Mandant")))
            out << r.str(QStringLiteral("Mandant"));
    } catch (const db::DbError&) {
        // A failure part way through drops the numbers collected so far; the combo box then offers
        // just the blank entry.
        return {QString()};
    }
    return out;
}

// The entry's shape is read back by the import view, which takes the web id from between the slash
// and the closing bracket, so both places must change together. fremdeTabelle runs inside the try:
// a blank or unknown database number therefore gives the blank entry too.
QStringList KatalogImport::quellPruefer(const QString& extDbNr) const {
    QStringList out{QString()};
    try {
        const QString konten = webKonten(dm_);
        if (konten.isEmpty()) return out;
        const db::Rows rows = dm_.db().select(QStringLiteral("SELECT DISTINCT u.VAKO_ID, u.IntId AS webid, m.Name1 FROM ") + konten +
                                                  QStringLiteral(" u JOIN ") + fremdeTabelle(extDbNr, QStringLiteral("VAKO005")) +
                                                  QStringLiteral(" m ON m.LfdNr=u.VAKO_ID WHERE u.Mandant=? ORDER BY m.Name1, u.VAKO_ID"),
                                              {extDbNr.trimmed().toInt()});
        for (const db::Row& r : rows)
            out << r.str(QStringLiteral("Name1")) + QStringLiteral("    [") + r.str(QStringLiteral("VAKO_ID")) + QLatin1Char('/') +
                       r.str(QStringLiteral("webid")) + QLatin1Char(']');
    } catch (const db::DbError&) {
        return {QString()};
    }
    return out;
}

// Without a web id or database number no query runs and lfdNr stays 0, the sign for "nothing
// stored". Should several rows match, the one with the lowest LfdNr counts.
ZuordnungsStand KatalogImport::stand(const Zuordnung& z) const {
    ZuordnungsStand s;
    if (z.webId.trimmed().isEmpty() || z.extDbNr.trimmed().isEmpty()) return s;
    try {
        const auto r = dm_.db().first(QStringLiteral("SELECT LfdNr, HKlasseE, UKlasseE FROM VAKO037 WHERE ExtDBNr=? AND WEBId=? AND "
                                                     "HKlasse=? AND UKlasse=? ORDER BY LfdNr LIMIT 1"),
                                      {z.extDbNr.trimmed(), z.webId.trimmed().toInt(), z.hKlasse, z.uKlasse});
        if (r) s = {r->toInt(QStringLiteral("LfdNr")), r->toInt(QStringLiteral("HKlasseE")), r->toInt(QStringLiteral("UKlasseE"))};
    } catch (const db::DbError&) {
        // a failed look-up counts as no row
    }
    return s;
}

core::WriteResult KatalogImport::schreibe(const Zuordnung& z, const QDateTime& jetzt) {
    if (z.webId.trimmed().isEmpty() || z.extDbNr.trimmed().isEmpty()) return core::WriteResult::refused(kKeineWebId);
    core::WriteResult r = core::guardWrite([&] {
        db::Connection& c = dm_.db();
        db::Transaction t(c);
        // under the own class's lock: a class deleted meanwhile takes its mappings along or leaves none to store
        if (!core::klasseSperren(c, z.uKlasse)) return core::WriteResult::failed(kSchreibBefundFehler);
        // The window may have asked for this state earlier, but it is read again here under the
        // lock, since another workstation can have stored the same pair since then. Deciding on
        // the older answer could add a second row for one pair.
        const ZuordnungsStand s = stand(z);
        int n = s.lfdNr;
        // An existing row keeps its number, its ErstDat and the four columns it was found by; the
        // source class and AendDat change. A new row gets its number from withNextLfdNr, and
        // either way n ends as the key handed back.
        if (n > 0)
            core::updateRows(dm_, QStringLiteral("VAKO037"), {{"HKlasseE", z.hKlasseE}, {"UKlasseE", z.uKlasseE}, {"AendDat", jetzt}},
                             db::Conditions(c.dialect()).equals(QStringLiteral("LfdNr"), n), false);
        else
            n = core::withNextLfdNr(c, QStringLiteral("VAKO037"), [&](int next) {
                core::insertRecord(c, QStringLiteral("VAKO037"),
                                   core::Record{{"LfdNr", next}, {"ExtDBNr", z.extDbNr.trimmed()}, {"WEBId", z.webId.trimmed().toInt()},
                                                {"HKlasse", z.hKlasse}, {"UKlasse", z.uKlasse}, {"HKlasseE", z.hKlasseE},
                                                {"UKlasseE", z.uKlasseE}, {"ErstDat", jetzt}});
            });
        core::halt("klasse.geschrieben");
        t.commit();
        return core::WriteResult::saved(n);
    });
    // Whatever detail a failure carries is replaced by the general text for the user. A refusal
    // keeps its own message.
    if (r.isFailed()) r.message = kSchreibBefundFehler;
    return r;
}

core::WriteResult KatalogImport::befundeUebernehmen(const QString& extDbNr, int quelle, int ziel, const QDateTime& jetzt) {
    core::WriteResult r = core::guardWrite([&] {
        // Resolved before the transaction begins but inside guardWrite, so a missing source
        // database is thrown within its reach and no class is locked for it.
        const QString fremd = fremdeTabelle(extDbNr, QStringLiteral("VAKO034"));
        db::Connection& c = dm_.db();
        db::Transaction t(c);
        if (!core::klasseSperren(c, ziel)) return core::WriteResult::failed(kUebernahmeFehler);
        // Findings and recommendations share the table VAKO034: a recommendation carries its
        // finding's number in LfdNr_VAKO034, a finding has NULL there. Rows with a LoeDat are left
        // out.
        const db::Rows befunde = c.select(QStringLiteral("SELECT LfdNr, Kurztext, Langtext, webId FROM ") + fremd +
                                              QStringLiteral(" WHERE LfdNr_VAKO033=? AND LfdNr_VAKO034 IS NULL AND LoeDat IS NULL ORDER BY LfdNr"),
                                          {quelle});
        // The join repeats the conditions of the findings query, so that a recommendation is read
        // only with a finding that is copied as well. One without its finding would get 0 as
        // parent from the map below.
        const db::Rows empfehlungen = c.select(
            QStringLiteral("SELECT e.LfdNr_VAKO034, e.Langtext FROM ") + fremd + QStringLiteral(" e JOIN ") + fremd +
                QStringLiteral(" b ON b.LfdNr=e.LfdNr_VAKO034 WHERE b.LfdNr_VAKO033=? AND b.LfdNr_VAKO034 IS NULL AND b.LoeDat IS NULL "
                               "AND e.LoeDat IS NULL ORDER BY e.LfdNr"),
            {quelle});
        // withNextLfdNr supplies the first free number and the callback counts on from it.
        // Starting at 501, source findings 12 and 15 become 501 and 502; a recommendation of 15
        // becomes 503 and points to 502. The findings must go first, because the recommendations
        // look up their new parent in the map they fill.
        core::withNextLfdNr(c, QStringLiteral("VAKO034"), [&](int next) {
            QHash<int, int> neu;   // source finding -> own finding
            for (const db::Row& b : befunde) {
                neu.insert(b.toInt(QStringLiteral("LfdNr")), next);
                core::insertRecord(c, QStringLiteral("VAKO034"),
                                   core::Record{{"LfdNr", next++}, {"LfdNr_VAKO033", ziel}, {"Kurztext", b.str(QStringLiteral("Kurztext"))},
                                                {"Langtext", b.str(QStringLiteral("Langtext"))}, {"webId", b.value(QStringLiteral("webId"))},
                                                {"Mandant", dm_.GlMandant.toInt()}, {"ErstDat", jetzt}, {"ErstKenn", dm_.GlNKz}});
            }
            for (const db::Row& e : empfehlungen)
                core::insertRecord(c, QStringLiteral("VAKO034"),
                                   core::Record{{"LfdNr", next++}, {"LfdNr_VAKO034", neu.value(e.toInt(QStringLiteral("LfdNr_VAKO034")))},
                                                {"LfdNr_VAKO033", ziel}, {"Kurztext", QStringLiteral("Empfehlung")},
                                                {"Langtext", e.str(QStringLiteral("Langtext"))}, {"Mandant", dm_.GlMandant.toInt()},
                                                {"ErstDat", jetzt}, {"ErstKenn", dm_.GlNKz}});
        });
        core::halt("klasse.geschrieben");
        t.commit();
        // The key leaves the recommendations out, and a source class without live findings still
        // counts as saved, with 0. Nothing is compared with what the own class already holds, so a
        // second run adds the findings again.
        return core::WriteResult::saved(befunde.size());
    });
    if (r.isFailed()) r.message = kUebernahmeFehler;
    return r;
}

} // namespace findings
