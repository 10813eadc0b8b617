/*
 * Reads, writes and deletes the hint text kept for an object in table VAKO014. These operations
 * find rows by the same pair, the object number as text in SA_1 and a fixed key in SA_2, so a
 * change to that pair must reach the lookup, insert, update and delete alike. Reading and writing
 * catch db::DbError and show a box, while deleting passes it on to its caller.
 */
#include "core/a_ZFkt_SPP_Hinweis.h"
#include "core/Feldlaenge.h"

#include "core/DataModule.h"
#include "core/Record.h"
#include "db/Connection.h"
#include "core/RunningNumbers.h"
#include "core/a_ZFkt_SPP_sql.h"
#include "platform/MessageService.h"

#include <QDateTime>

namespace core {

using platform::MessageService;

const QString kHinweisFehler =
    QStringLiteral("Fehler <Hinw_014>:\r\n\r\nDie Verarbeitung \"Objekt-Hinweis\" meldet einen Fehler.");

namespace {
const QString kSA2 = QStringLiteral("Hinweis_Befund");

// The hint rows of the object, first one first.
db::Rows hinweise(TDataModule01& dm, int u_lfdnr010) {
    // With several rows for one object, the order by LfdNr makes the text of the lowest number the
    // one that counts.
    return dm.db().select(QStringLiteral("SELECT LfdNr,ErstDat,Einstellung FROM %1 WHERE (SA_1=?) AND (SA_2=?) ORDER BY LfdNr")
                              .arg(spp::table(dm, QStringLiteral("VAKO014"))),
                          {QString::number(u_lfdnr010), kSA2});
}
} // namespace

int SQL_ObjektHinweis(TDataModule01& dm, int u_lfdnr010, QString& u_hinweis) {
    try {
        const db::Rows rows = hinweise(dm, u_lfdnr010);
        if (!rows.isEmpty()) u_hinweis = rows.first().str(QStringLiteral("Einstellung"));
        return int(rows.size());
    } catch (const db::DbError&) {
        MessageService::error(QStringLiteral("Fehler <Obj_012>:\r\n\r\nDie Abfrage \"Sonderkontrolle\" einen Fehler"));
        return 0;
    }
}

bool SQL_WriteObjektHinweis(TDataModule01& dm, int u_lfdnr010, const QString& u_hinweis) {
    // Checked before the database is touched: 100 characters pass, 101 are refused.
    if (zeichenZahl(u_hinweis) > kHinweisLaenge) {
        MessageService::error(kHinweisFehler);
        return false;
    }
    try {
        db::Connection& c = dm.db();
        const QString t = spp::table(dm, QStringLiteral("VAKO014"));
        const QString objekt = QString::number(u_lfdnr010);
        const QDateTime jetzt = QDateTime::currentDateTime();
        db::Transaction tx(c);
        // The lookup runs in the same transaction as the write it decides. Saving an empty hint
        // twice shows the branches: the first call inserts an empty row, the second finds that row
        // and deletes it.
        if (hinweise(dm, u_lfdnr010).isEmpty()) {
            Record rec{{QStringLiteral("Mandant"), spp::mandant(dm)},
                       {QStringLiteral("SA_1"), objekt},
                       {QStringLiteral("SA_2"), kSA2},
                       {QStringLiteral("Einstellung"), u_hinweis},
                       {QStringLiteral("TreeTitle"), QStringLiteral("Objekt-Hinweis")},
                       {QStringLiteral("ErstDat"), jetzt},
                       {QStringLiteral("ErstKenn"), dm.GlNKz}};
            insertWithNextLfdNr(c, t, rec);
        } else if (!u_hinweis.isEmpty()) {
            // Changes every row of the pair, so duplicates end up with the same text; ErstDat and
            // ErstKenn stay as inserted.
            c.execute(QStringLiteral("UPDATE %1 SET Einstellung=?, AendDat=? WHERE (SA_1=?) AND (SA_2=?)").arg(t),
                      {u_hinweis, jetzt, objekt, kSA2});
        } else {
            // A db::DbError from here lands in the catch below, before the commit is reached.
            SQL_DeleteObjektHinweis(dm, u_lfdnr010);
        }
        tx.commit();
        return true;
    } catch (const db::DbError&) {
        MessageService::error(kHinweisFehler);
        return false;
    }
}

void SQL_DeleteObjektHinweis(TDataModule01& dm, int u_lfdnr010) {
    dm.db().execute(QStringLiteral("DELETE FROM %1 WHERE (SA_1=?) AND (SA_2=?)").arg(spp::table(dm, QStringLiteral("VAKO014"))),
                    {QString::number(u_lfdnr010), kSA2});
}

} // namespace core
