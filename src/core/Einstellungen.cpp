/*
 * Reads, writes and deletes settings stored under a three-part key in the tables VAKO014 and
 * VAKO057. Each access function builds its condition from the key, runs its SQL on the connection
 * of the given TDataModule01 and turns a db::DbError into an error box and a return value. The
 * writes refuse over-long values first, then count the matching rows and insert or change them
 * within one transaction. The two tables treat empty key parts differently, so their conditions
 * are built apart.
 */
#include "core/Einstellungen.h"
#include "core/Feldlaenge.h"

#include "core/DataModule.h"
#include "core/Haltepunkt.h"
#include "core/Record.h"
#include "core/RunningNumbers.h"
#include "core/Series.h"
#include "db/Conditions.h"
#include "db/Connection.h"
#include "platform/MessageService.h"

#include <QDateTime>

namespace core {

using platform::MessageService;

const QString kPar057LeseFehler = QStringLiteral("Fehler <Par057>:\r\n\r\nDie Parameterabfrage hat einen Fehler erzeugt");
const QString kPar057SchreibFehler =
    QStringLiteral("Fehler <Par057>:\r\n\r\nDie Verarbeitung \"Parameter-Verwalten\" meldet einen Fehler.");

namespace {

// `column` goes into the SQL text as it stands, so it must be a fixed name from this code; only
// `value` may come from a caller.
struct Key {
    const char* column;
    QString value;
    int width;   // of the column, so an over-long key or value is refused on every engine alike
};

// The rows of a setting: each key part that is given, compared without regard to case.
db::Conditions keyConditions(const db::Dialect& d, const QList<Key>& keys) {
    db::Conditions w(d);
    // Leaves a condition in place when all key parts are empty; such a key addresses every row
    // numbered above 0.
    w.compare(QStringLiteral("LfdNr"), QStringLiteral(">"), 0);
    for (const Key& k : keys)
        if (!k.value.isEmpty()) w.equalsCI(QLatin1String(k.column), k.value);
    return w;
}

// The limit itself still passes: an SA_1 of 20 characters fits, one of 21 does not.
bool fits(const QList<Key>& keys) {
    for (const Key& k : keys)
        if (k.value.size() > k.width) return false;
    return true;
}

QList<Key> settingKeys(const QString& nkz, const QString& sa1, const QString& sa2) {
    return {{"WSNr", nkz, 10}, {"SA_1", sa1, 20}, {"SA_2", sa2, 20}};
}

bool allWorkstations(const QString& wsnr) { return wsnr.isEmpty() || wsnr == QLatin1String("00"); }

// The rows one parameter key addresses: group, name when given, workstation unless it is "00".
db::Conditions parConditions(const db::Dialect& d, const QString& wsnr, const QString& sa1, const QString& sa2) {
    // SA_1 takes part even when empty, unlike in keyConditions. The key "05", "Druck", "" asks for
    // the group Druck on workstation 05; with "00" for that group on any workstation.
    db::Conditions w(d);
    w.equalsCI(QStringLiteral("SA_1"), sa1);
    if (!sa2.isEmpty()) w.equalsCI(QStringLiteral("SA_2"), sa2);
    if (!allWorkstations(wsnr)) w.equalsCI(QStringLiteral("WSNr"), wsnr);
    return w;
}

// The delete statement as the confirmation shows it to the user (never executed).
QString deleteText(const QString& nkz, const QString& sa1, const QString& sa2) {
    // User "AB", group "Mail" and an empty SA_2 give "... WHERE (LfdNr>0) AND (WSNr='AB') AND
    // (SA_1='Mail')". This mirrors keyConditions and must change with it. One arg call fills both
    // places, so a "%2" inside a value stays as it is.
    QString s = QStringLiteral("DELETE FROM VAKO014 WHERE (LfdNr>0)");
    for (const Key& k : settingKeys(nkz, sa1, sa2))
        if (!k.value.isEmpty()) s += QStringLiteral(" AND (%1='%2')").arg(QLatin1String(k.column), k.value);
    return s;
}

} // namespace

int Read_VAKO014(TDataModule01& dm, const QString& u_NKz, const QString& u_SA_1, const QString& u_SA_2,
                 QString& u_Einstellung) {
    try {
        db::Connection& c = dm.db();
        const db::Conditions w = keyConditions(c.dialect(), settingKeys(u_NKz, u_SA_1, u_SA_2));
        // NULLs first, on both engines alike.
        const QString sql = QStringLiteral("SELECT Einstellung FROM VAKO014") + w.where() +
                            QStringLiteral(" ORDER BY CASE WHEN SA_2 IS NULL THEN 0 ELSE 1 END, SA_2, LfdNr LIMIT 1");
        const auto row = c.first(sql, w.binds());
        // u_Einstellung is set only when a row is found; after 0 or 999 it still holds what the
        // caller put in, such as a default.
        if (!row) return 0;
        u_Einstellung = row->str(QStringLiteral("Einstellung"));
        return 1;
    } catch (const db::DbError&) {
        MessageService::error(QStringLiteral("LESE-FEHLER:\r\n\r\nFehler beim Lesen Parameter: ") + u_SA_1 +
                              QLatin1Char('/') + u_SA_2);
        return 999;
    }
}

int Write_VAKO014(TDataModule01& dm, const QString& u_NKz, const QString& u_SA_1, const QString& u_SA_2,
                  const QString& u_Einstellung) {
    // The owner counts for the length check and a new row only. The search below takes u_NKz as
    // passed, so an empty one finds the rows of every user and updates them.
    const QString owner = u_NKz.isEmpty() ? dm.GlNKz : u_NKz;
    const QList<Key> keys = settingKeys(owner, u_SA_1, u_SA_2) << Key{"Einstellung", u_Einstellung, 100};
    try {
        // Thrown inside the try, so an over-long value ends in the same error box and return 9,
        // before a transaction is opened.
        if (!fits(keys)) throw db::DbError(QStringLiteral("Wert zu lang"));
        db::Connection& c = dm.db();
        const QDateTime now = QDateTime::currentDateTime();
        db::Transaction tx(c);
        const db::Conditions w = keyConditions(c.dialect(), settingKeys(u_NKz, u_SA_1, u_SA_2));
        if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM VAKO014") + w.where(), w.binds()).toInt() > 0) {
            // The binds follow the question marks from left to right: the two of the SET part
            // first, then those of the condition.
            c.execute(QStringLiteral("UPDATE VAKO014 SET Einstellung=?, AendDat=?") + w.where(),
                      QVariantList{u_Einstellung, now} + w.binds());
        } else {
            // The limit of 32 for TreeTitle just takes the longest title the length check lets
            // through: 10 for the owner, 2 for ": " and 20 for SA_1.
            Record rec{{QStringLiteral("ErstDat"), now},
                       {QStringLiteral("Mandant"), dm.GlMandant.trimmed().toInt()},
                       {QStringLiteral("WSNr"), owner},
                       {QStringLiteral("TreeTitle"), ersteZeichen(owner + QStringLiteral(": ") + u_SA_1, 32)},
                       {QStringLiteral("SA_1"), u_SA_1},
                       {QStringLiteral("SA_2"), u_SA_2},
                       {QStringLiteral("Einstellung"), u_Einstellung}};
            insertWithNextLfdNr(c, QStringLiteral("VAKO014"), rec);
        }
        tx.commit();
        return 1;
    } catch (const db::DbError&) {
        MessageService::error(QStringLiteral("Schreib-FEHLER:\r\n\r\nFehler beim Schreiben Parameter: ") + u_SA_1 +
                              QLatin1Char('/') + u_SA_2);
        return 9;
    }
}

int DELETE_VAKO014(TDataModule01& dm, const QString& u_NKz, const QString& u_SA_1, const QString& u_SA_2,
                   const QString&) {
    try {
        db::Connection& c = dm.db();
        const db::Conditions w = keyConditions(c.dialect(), settingKeys(u_NKz, u_SA_1, u_SA_2));
        c.execute(QStringLiteral("DELETE FROM VAKO014") + w.where(), w.binds());
    } catch (const db::DbError&) {
        MessageService::error(QStringLiteral("Lösch-FEHLER:\r\n\r\nFehler beim Löschen Parameter: ") + u_SA_1 +
                              QLatin1Char('/') + u_SA_2);
        return 9;
    }
    MessageService::information(QStringLiteral("Die SMTP-Parameter:\r\n") + deleteText(u_NKz, u_SA_1, u_SA_2) +
                                QStringLiteral("\r\nwurden wunschgemäß gelöscht."));
    return 1;
}

int SQL_ReadPar057(TDataModule01& dm, const QString& u_wsnr, const QString& u_sa1, const QString& u_sa2,
                   QString& u_inhalt, db::Rows* rows) {
    try {
        db::Connection& c = dm.db();
        const db::Conditions w = parConditions(c.dialect(), u_wsnr, u_sa1, u_sa2);
        const db::Rows found = c.select(QStringLiteral("SELECT * FROM VAKO057") + w.where() + QStringLiteral(" ORDER BY LfdNr"), w.binds());
        // The row with the lowest LfdNr supplies u_inhalt. An empty stored value and a missing row
        // both give "", so the returned count has to tell them apart.
        u_inhalt = found.isEmpty() ? QString() : found.first().str(QStringLiteral("Einstellung"));
        if (rows) *rows = found;
        return int(found.size());
    } catch (const db::DbError&) {
        MessageService::error(kPar057LeseFehler);
        // Emptied so that the caller walks through no rows of an earlier call; u_inhalt keeps what
        // it held before.
        if (rows) rows->clear();
        return 0;
    }
}

bool SQL_WritePar057(TDataModule01& dm, const QString& u_wsnr, const QString& u_sa1, const QString& u_sa2,
                     const QString& u_inhalt) {
    const QList<Key> keys{{"WSNr", u_wsnr, 10}, {"SA_1", u_sa1, 20}, {"SA_2", u_sa2, 20}, {"Einstellung", u_inhalt, 1000}};
    try {
        if (!fits(keys)) throw db::DbError(QStringLiteral("Wert zu lang"));
        db::Connection& c = dm.db();
        const QDateTime now = QDateTime::currentDateTime();
        db::Transaction tx(c);
        // Looked for and written with the store locked: a second workstation saving the same parameter
        // waits and then changes this row instead of adding one of its own.
        lockAlone(c, locks::parameter);
        // The name always takes part, so the change reaches exactly the rows the check found.
        db::Conditions w(c.dialect());
        // COALESCE lets an empty name match rows whose SA_2 is NULL. Here an empty name means just
        // the rows without a name, not the whole group as in SQL_ReadPar057; otherwise one save
        // could overwrite every parameter of the group.
        w.equalsCI(QStringLiteral("SA_1"), u_sa1).equalsCI(QStringLiteral("COALESCE(SA_2,'')"), u_sa2);
        if (!allWorkstations(u_wsnr)) w.equalsCI(QStringLiteral("WSNr"), u_wsnr);
        const QString where = w.where();
        const QVariantList& binds = w.binds();
        const bool exists = c.scalar(QStringLiteral("SELECT COUNT(*) FROM VAKO057") + where, binds).toInt() > 0;
        // Without a matching row, a save for "00" adds one row with WSNr "00", not one for each
        // workstation.
        if (!exists) {
            Record rec{{QStringLiteral("WSNr"), u_wsnr},
                       {QStringLiteral("SA_1"), u_sa1},
                       {QStringLiteral("SA_2"), u_sa2},
                       {QStringLiteral("Einstellung"), u_inhalt},
                       {QStringLiteral("ErstDat"), now},
                       {QStringLiteral("ErstKenn"), dm.GlNKz}};
            insertWithNextLfdNr(c, QStringLiteral("VAKO057"), rec);
        } else if (!u_inhalt.isEmpty()) {
            c.execute(QStringLiteral("UPDATE VAKO057 SET Einstellung=?, AendDat=?, AendKenn=?") + where,
                      QVariantList{u_inhalt, now, dm.GlNKz} + binds);
        } else {
            c.execute(QStringLiteral("DELETE FROM VAKO057") + where, binds);
        }
        halt("parameter.geschrieben");
        tx.commit();
        return true;
    } catch (const db::DbError&) {
        MessageService::error(kPar057SchreibFehler);
        return false;
    }
}

} // namespace core
