#include "core/NextPrf.h"

#include "core/DataModule.h"
#include "db/Connection.h"
#include "db/Resolver.h"

#include <QDateTime>

namespace core {

const QString kNextPrfFehler = QStringLiteral(
    "Fehler <017_WrNextPrf>\r\n\r\nBeim aktualisieren des Termins für die nächste Prüfung trat ein Fehler auf!");

namespace {

const QString kFamilie = QStringLiteral("AUFTRAGSART");
// "Jahre" is what the code list's unit choice offers for years.
const QStringList kEinheiten = {QStringLiteral("Tag"), QStringLiteral("Woche"), QStringLiteral("Monat"),
                                QStringLiteral("Jahr"), QStringLiteral("Jahre")};

// LetztPrf + n calendar months, a day past the target month's end taken back to its last day
// (31.01. + 1 month = 28.02.). PostgreSQL's month addition does that itself; SQLite's runs over into the
// next month, so its result is capped at the target month's last day, keeping the time of day.
QString plusMonate(db::Engine e, const QString& n) {
    if (e == db::Engine::PostgreSQL) return QStringLiteral("t.LetztPrf + (%1) * INTERVAL '1 month'").arg(n);
    const QString plus = QStringLiteral("date(t.LetztPrf, printf('%+d months', %1))").arg(n);
    const QString letzter = QStringLiteral("date(t.LetztPrf, 'start of month', printf('%+d months', (%1) + 1), '-1 day')").arg(n);
    return QStringLiteral("CASE WHEN %1 > %2 THEN %2 || strftime('T%H:%M:%f', t.LetztPrf) "
                          "ELSE strftime('%Y-%m-%dT%H:%M:%f', t.LetztPrf, printf('%+d months', %3)) END")
        .arg(plus, letzter, n);
}

QString plusTage(db::Engine e, const QString& n) {
    if (e == db::Engine::PostgreSQL) return QStringLiteral("t.LetztPrf + (%1) * INTERVAL '1 day'").arg(n);
    return QStringLiteral("strftime('%Y-%m-%dT%H:%M:%f', t.LetztPrf, printf('%+d days', %1))").arg(n);
}

// The order kind row that gives entry t its standard interval.
QString standardKind(const QString& v058) {
    return QStringLiteral(" FROM %1 k WHERE k.Abk=? AND k.Bezeichnung<>? AND k.ArtLfdNr=t.PruefLfdNr "
                          "AND k.Anzahl1 IS NOT NULL AND TRIM(k.Einheit)<>''")
        .arg(v058);
}

} // namespace

NextPrfErgebnis NextPrf(TDataModule01& dm, const QString& tab017) {
    NextPrfErgebnis erg;
    db::Connection& c = dm.db();
    try {
        db::Resolver r(c);
        const QString v017 = tab017.isEmpty() ? r.table(QStringLiteral("VAKO017")) : tab017;
        const QString v058 = r.table(QStringLiteral("VAKO058"));

        // The last basic order kind (code-list order) without a standard interval length is named.
        const auto ohne = c.first(QStringLiteral("SELECT ArtNr FROM %1 WHERE Abk=? AND Bezeichnung<>? AND ArtLfdNr<3 "
                                                 "AND Anzahl1 IS NULL ORDER BY ArtLfdNr DESC, LfdNr DESC LIMIT 1")
                                      .arg(v058),
                                  {kFamilie, kFamilie});
        if (ohne)
            erg.hinweis = QStringLiteral("HINWEIS zum Prüfabstand:\r\n\r\nBei der Auftragsart: ") + ohne->str(QStringLiteral("ArtNr")) +
                          QStringLiteral("\r\n -> KEIN Standard-Prüfabstand eingetragen!");

        db::Transaction tx(c);
        const QString kind = standardKind(v058);
        c.execute(QStringLiteral("UPDATE %1 AS t SET PruefAbstand=(SELECT k.Anzahl1%2 ORDER BY k.LfdNr LIMIT 1), "
                                 "Einheit=(SELECT k.Einheit%2 ORDER BY k.LfdNr LIMIT 1) "
                                 "WHERE t.PruefLfdNr IN (0, 1, 2) AND (t.Einheit IS NULL OR TRIM(t.Einheit)='') "
                                 "AND EXISTS (SELECT 1%2)")
                      .arg(v017, kind),
                  {kFamilie, kFamilie, kFamilie, kFamilie, kFamilie, kFamilie});

        const db::Engine e = c.engine();
        const QString n = QStringLiteral("t.PruefAbstand");
        QVariantList binds;
        for (const QString& u : kEinheiten) binds << u;
        QVariantList wo = binds;
        wo << QDateTime(QDate(2000, 1, 1), QTime(0, 0));
        binds += wo;
        c.execute(QStringLiteral("UPDATE %1 AS t SET NextPrf=CASE TRIM(t.Einheit) WHEN ? THEN %2 WHEN ? THEN %3 "
                                 "WHEN ? THEN %4 WHEN ? THEN %5 WHEN ? THEN %5 END "
                                 "WHERE t.LetztPrf IS NOT NULL AND t.PruefAbstand IS NOT NULL "
                                 "AND TRIM(t.Einheit) IN (?, ?, ?, ?, ?) "
                                 "AND (t.NextPrf IS NULL OR (t.LetztPrf>? AND t.NextPrf<=t.LetztPrf))")
                      .arg(v017, plusTage(e, n), plusTage(e, QStringLiteral("7 * ") + n), plusMonate(e, n),
                           plusMonate(e, QStringLiteral("12 * ") + n)),
                  binds);
        tx.commit();
        erg.write = WriteResult::saved();
    } catch (const db::DbError& ex) {
        WriteResult::failed(ex);   // logs the statement
        erg.write = WriteResult::failed(kNextPrfFehler);
    }
    return erg;
}

} // namespace core
