/*
 * Copies five tables of customer object data into a hand-over database and logs the run to a memo
 * callback and to VAKO081. BtnStartClick creates the database under a partial name, kopieren fills
 * it in one outer transaction, and only a complete copy is renamed to the real name. Failed tables
 * come back as a list of names, from which BtnStartClick writes one message per table. ok_ is set
 * by Vorlauf and cleared by a failed step, and it decides the end line and the return value.
 */
#include "exports/SPP_Export.h"
#include "core/Feldlaenge.h"

#include "core/DataModule.h"
#include "core/Grid.h"
#include "core/Haltepunkt.h"
#include "core/KundenDaten.h"
#include "core/Record.h"
#include "core/TableDataset.h"
#include "core/Vako_Tables.h"
#include "db/Connection.h"
#include "db/Resolver.h"
#include "db/Schema.h"
#include "platform/DateText.h"

#include <QDate>

namespace exports {

// VAKO010 has to stay first: kopieren takes quellen.at(0) as the object table when it filters
// VAKO012. The size is also written into the header and into the loop of kopieren, so a further
// table means changing all three.
const ExportTabelle kExportTabellen[5] = {
    {"VAKO010", "Objekte"}, {"VAKO011", "Kartei"}, {"VAKO012", "Adressdaten"}, {"VAKO020", "Befunde"}, {"VAKO040", "Aufgaben"},
};

namespace {
const QString kStrich = QStringLiteral("--------------------------------");
const QString kDoppel = QStringLiteral("================================");

bool extern_(const core::TDataModule01& dm) { return dm.glExtern.trimmed() == QLatin1String("1"); }
} // namespace

// The name depends only on customer, glExtern and workstation, so a repeated export from the same
// place meets its own earlier database and replaces it.
QString uebergabeDatenbank(const core::TDataModule01& dm) {
    return QStringLiteral("VAKO_") + QString::number(dm.GlLfdNr001) + (extern_(dm) ? QStringLiteral("_E") : QStringLiteral("_Z")) +
           dm.GlWSNr.trimmed();
}

core::GridQuery protokollAbfrage() {
    return {QStringLiteral("SELECT LfdNr, ErstDat, VStat, VText, VArt, APZ_Nr_Ext, Extern FROM VAKO081"), {},
            QStringLiteral("ErstDat DESC"), QStringLiteral("LfdNr DESC"), QStringLiteral("LfdNr")};
}

SPP_Export::SPP_Export(core::TDataModule01& dm, std::function<void(const QString&)> memo) : dm_(dm), memo_(std::move(memo)) {}

// The memo gets every message, the table only those with `zeile`. Ruler lines are recognised by a
// leading '-' or '=' and go out without the date, so an ordinary text must not begin with either
// character.
void SPP_Export::Meldung(const QString& text, int code, bool zeile) {
    const QString status = code == 1 ? QStringLiteral("ok") : code == 9 ? QStringLiteral("FEHLER") : QString();
    if (memo_) {
        if (text.startsWith(QLatin1Char('-')) || text.startsWith(QLatin1Char('=')))
            memo_(text);
        else
            memo_(platform::dateText(QDate::currentDate()) + QStringLiteral(": ") + text);
    }
    if (!zeile) return;
    const bool ext = extern_(dm_);
    // Both text columns are cut to 250 characters; the memo has already shown the full text.
    // APZ_Nr_Ext is filled only when glExtern is "1".
    core::Record r{{"TreeTitle", core::ersteZeichen(text, 250)},
                   {"VStat", status},
                   {"VText", core::ersteZeichen(text, 250)},
                   {"VArt", ext ? QStringLiteral("EXP-E->I") : QStringLiteral("EXP-I->E")},
                   {"APZ_Nr_Ext", ext ? dm_.GlWSNr.trimmed() : QString()},
                   {"Extern", ext ? 1 : 0}};
    core::postRow(dm_, QStringLiteral("VAKO081"), r, core::PostMode::Insert);   // a protocol row that fails is lost, as before
}

bool SPP_Export::kopieren(const QString& ziel, QStringList& fehlgeschlagen) {
    db::Connection& c = dm_.db();
    db::Resolver r(c);
    core::registerVakoTables();
    // names resolved (and attached) before the transaction: SQLite attaches outside one only
    r.attach(ziel);
    // Source names in the order of kExportTabellen, so that index i below means the same table in
    // both lists.
    QStringList quellen;
    for (const ExportTabelle& t : kExportTabellen) quellen << core::kundenTabelle(dm_, QLatin1String(t.tabelle));
    const int mandant = core::mandantNr(dm_);
    const int kunde = dm_.GlLfdNr001;
    // the five tables read as they stood at one moment: an address, object or finding added meanwhile is
    // copied with its playground and object or not at all. Not read-only: the copy is written in this
    // transaction too (on PostgreSQL into a schema of the same database).
    db::Transaction alles(c, db::Nesting::Savepoints, db::Sicht::Momentaufnahme);
    for (int i = 0; i < 5; ++i) {
        const QString tabelle = QLatin1String(kExportTabellen[i].tabelle);
        core::halt("export.tabelle");
        // A failure is caught per table and the loop goes on, so the caller learns of every table
        // that fails and not just the first.
        try {
            // On PostgreSQL an error would otherwise block all further statements of the outer
            // transaction; going back to the savepoint lets the next table run.
            db::Transaction eine(c);   // a savepoint: a failed table is told apart from the others
            const db::TableDef* def = core::vakoTable(tabelle);
            if (!def) throw db::DbError(QStringLiteral("Unbekannte Tabelle ") + tabelle);
            const QString dst = r.inDatabase(ziel, tabelle);
            const QString src = quellen.at(i);
            // Only columns that both the definition and the source have are copied. One missing in
            // the source is left out of the INSERT instead of making it fail.
            QStringList cols;
            const QStringList vorhanden = c.columns(src);
            for (const db::ColumnDef& col : def->columns)
                if (vorhanden.contains(col.name, Qt::CaseInsensitive)) cols << col.name;
            db::createTable(c, *def, dst);
            QString where = QStringLiteral(" WHERE Mandant = ?");
            QVariantList binds{mandant};
            // Customer number 0 means the whole tenant. With tenant 1 and customer 17 the binds
            // are 1, 17, but for VAKO012 they are 1, 1, 17, because the subselect names the tenant
            // again.
            if (kunde > 0) {
                if (tabelle == QLatin1String("VAKO012")) {
                    // site addresses hang on their object only
                    where += QStringLiteral(" AND LfdNr_VAKO010 IN (SELECT LfdNr FROM ") + quellen.at(0) +
                             QStringLiteral(" WHERE Mandant = ? AND LfdNr_VAKO001 = ?)");
                    // The binds follow the order of the question marks: the outer tenant is
                    // already in, then come the two of the subselect.
                    binds << mandant << kunde;
                } else {
                    where += QStringLiteral(" AND LfdNr_VAKO001 = ?");
                    binds << kunde;
                }
            }
            // The same list serves INSERT and SELECT, so values are matched by name even if source
            // and copy order their columns differently.
            const QString list = cols.join(QLatin1Char(','));
            c.execute(QStringLiteral("INSERT INTO ") + db::QualifiedName::parse(dst).sql(c.engine()) + QStringLiteral(" (") + list +
                          QStringLiteral(") SELECT ") + list + QStringLiteral(" FROM ") + src + where,
                      binds);
            // Ends the savepoint only; the rows last once `alles` is committed.
            eine.commit();
        } catch (const db::DbError&) {
            fehlgeschlagen << tabelle;
        }
    }
    // One failed table is enough to leave the outer transaction uncommitted, including the tables
    // that went well.
    if (!fehlgeschlagen.isEmpty()) return false;
    alles.commit();
    return true;
}

bool SPP_Export::BtnStartClick() {
    const QString nr = QString::number(dm_.GlLfdNr001);
    Meldung(kDoppel, 0, false);
    Meldung(QStringLiteral("Start Datenexport: ") + nr, 1, true);
    Meldung(kStrich, 0, false);

    const QString name = uebergabeDatenbank(dm_);
    const QString roh = db::Resolver::partialName(name);
    db::Resolver r(dm_.db());
    bool angelegt = false, bestand = false;
    QString grund;
    try {
        // Asked before anything is created, because the answer later decides both the message and
        // whether an old database must be dropped before the rename.
        bestand = r.databaseExists(name);
        if (r.databaseExists(roh)) r.dropDatabase(roh);   // left by a run that was killed
        r.createDatabase(roh);
        // Set last, so it is true only if createDatabase came back without an error.
        angelegt = true;
    } catch (const db::DbError& e) {
        grund = e.message();
    }
    if (!angelegt) {
        ok_ = false;
        Meldung(QStringLiteral(" Fehler bei Anlegen Datenbank ") + name + (grund.isEmpty() ? QString() : QStringLiteral(": ") + grund), 9, true);
    } else if (bestand) {
        Meldung(QStringLiteral(" Datenbank ") + name + QStringLiteral(" existiert bereits"), 1, false);
    } else {
        Meldung(QStringLiteral(" Datenbank ") + name + QStringLiteral(" wurde angelegt"), 1, true);
    }
    Meldung(kStrich, 0, false);

    QStringList fehlgeschlagen;
    bool kopiert = false;
    if (angelegt) {
        // Errors outside the loop over the tables, such as from attach or the final commit, arrive
        // here with an empty list, which the messages below treat as all five failed.
        try {
            kopiert = kopieren(roh, fehlgeschlagen);
        } catch (const db::DbError&) {
            kopiert = false;
        }
    }
    // the copy is in whole: it replaces the earlier hand-over database under the real name
    if (kopiert) {
        try {
            // The old database has to go first, since the rename needs its name to be free.
            if (bestand) r.dropDatabase(name);
            r.renameDatabase(roh, name);
        } catch (const db::DbError&) {
            kopiert = false;
            fehlgeschlagen.clear();
            // The copy is dropped below when the swap fails, so all five tables are reported as
            // failed.
            for (const ExportTabelle& t : kExportTabellen) fehlgeschlagen << QLatin1String(t.tabelle);
        }
    }
    if (!kopiert && angelegt) {
        try {
            // An error here is passed over because the next run under the same name drops a
            // leftover partial database before it starts.
            r.dropDatabase(roh);
        } catch (const db::DbError&) {
        }
    }
    for (const ExportTabelle& t : kExportTabellen) {
        // If only VAKO020 fails, "Befunde" gets the FEHLER line and the other four read
        // "verworfen" with an empty status. If the database was not created or the list is empty,
        // all five get the FEHLER line.
        const bool gut = kopiert || (angelegt && !fehlgeschlagen.isEmpty() && !fehlgeschlagen.contains(QLatin1String(t.tabelle)));
        if (kopiert)
            Meldung(QStringLiteral("Export ") + QLatin1String(t.label) + QStringLiteral(" ok."), 1, true);
        else if (gut)
            // this table went well, but the hand-over database is not kept without the others
            Meldung(QStringLiteral("Export ") + QLatin1String(t.label) + QStringLiteral(" verworfen."), 0, true);
        else
            Meldung(QStringLiteral(">>> FEHLER Export ") + QLatin1String(t.label), 9, true);
    }
    if (!kopiert) ok_ = false;
    Meldung(kStrich, 0, false);
    if (ok_)
        Meldung(QStringLiteral("ENDE  Datenexport: ") + nr, 1, true);
    else
        Meldung(QStringLiteral("FEHLERHAFTES ENDE  Datenexport: ") + nr, 9, true);
    Meldung(kDoppel, 0, false);
    return ok_;
}

} // namespace exports
