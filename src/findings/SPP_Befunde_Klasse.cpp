#include "findings/SPP_Befunde.h"

#include "core/DataModule.h"
#include "core/a_ZFkt_SPP_Fehlerklasse.h"
#include "db/Connection.h"
#include "db/Resolver.h"
#include "platform/MessageService.h"

namespace findings {

int klasseAusText(const QString& text) {
    bool ok = false;
    const int k = text.section(QLatin1Char('/'), 0, 0).trimmed().toInt(&ok);
    return ok ? k : 0;
}

QString klasseText(int fehlerklasse, int letztFk) {
    if (fehlerklasse == letztFk) return QString::number(fehlerklasse);
    return QString::number(fehlerklasse) + QLatin1Char('/') + QString::number(letztFk);
}

int ampelGruppe(int klasse) {
    if (klasse < 1 || klasse > 6) return 0;
    return (klasse + 1) / 2;
}

bool offenerMangel(int letztFk) { return letztFk > 1 && letztFk < 7; }

void sperreKlassen(core::TDataModule01& dm, int objekt, int platz) {
    core::sperreZumBewerten(dm.db(), db::Resolver(dm.db()).table(QStringLiteral("VAKO010")), {platz > 0 ? platz : objekt});
}

KlassenErgebnis schreibeKlassen(core::TDataModule01& dm, int objekt, int platz, const QDate& sperrDatum, const QDate& heute) {
    db::Connection& c = dm.db();
    const QString t010 = db::Resolver(c).table(QStringLiteral("VAKO010"));
    KlassenErgebnis k;
    // bound 8 for the object: a finding of a locked or removed object does not raise it
    k.objekt = core::SQL_MaxFK_020(dm, QStringLiteral("VAKO020"), core::MinMax::Max, 8, objekt, {}, core::Fehlerklasse_Ab(heute));
    int n = 0;
    if (sperrDatum.isValid())
        n = c.execute(QStringLiteral("UPDATE %1 SET Fehlerklasse=?, SperrDatum=CASE WHEN SperrDatum IS NULL THEN ? ELSE SperrDatum END"
                                     " WHERE LfdNr=?")
                          .arg(t010),
                      {k.objekt, sperrDatum, objekt});
    else
        n = c.execute(QStringLiteral("UPDATE %1 SET Fehlerklasse=? WHERE LfdNr=?").arg(t010), {k.objekt, objekt});
    if (n == 0)
        throw db::DbError(QStringLiteral("Fehler beim Schreiben <Wri_010>\r\n\r\nBeim Aktualisieren des Objektsatzes trat ein Fehler auf "
                                         "<010_akt_bef>!"));
    // the playground reads the object's new class
    k.platz = core::SQL_MaxFK_010(dm, QStringLiteral("VAKO010"), core::MinMax::Max, 7, platz);
    if (c.execute(QStringLiteral("UPDATE %1 SET Fehlerklasse=? WHERE LfdNr=?").arg(t010), {k.platz, platz}) == 0)
        throw db::DbError(QStringLiteral("Schreib-Fehler <SQLWri_SPP_Befund>:\r\n\r\nSPP mit LfdNr: ") + QString::number(platz) +
                          QStringLiteral(" kann nicht angepasst werden.\r\nDie Statusänderung kann nicht geschrieben werden!"));
    return k;
}

int Check_AufgabenErledigung(core::TDataModule01& dm, int u_lfdnr010) {
    db::Connection& c = dm.db();
    db::Resolver r(c);
    const QString t020 = r.table(QStringLiteral("VAKO020")), t041 = r.table(QStringLiteral("VAKO041"));
    // the completion records that lower their finding; per finding the one with the highest LfdNr
    const QString passt = QStringLiteral(
        "e.Fehlerklasse>0 AND e.Fehlerklasse<b.Letzt_FK AND (e.Entf_Kz=0 OR e.Entf_Kz IS NULL)"
        " AND (e.Sperr_Kz=0 OR e.Sperr_Kz IS NULL)");
    const QString letzter = QStringLiteral(
        "NOT EXISTS (SELECT 1 FROM %1 e2 WHERE e2.LfdNr_VAKO020=e.LfdNr_VAKO020 AND e2.LfdNr>e.LfdNr AND e2.Fehlerklasse>0"
        " AND e2.Fehlerklasse<b.Letzt_FK AND (e2.Entf_Kz=0 OR e2.Entf_Kz IS NULL) AND (e2.Sperr_Kz=0 OR e2.Sperr_Kz IS NULL))")
                                .arg(t041);
    db::Rows rows;
    try {
        rows = c.select(QStringLiteral("SELECT b.LfdNr AS befund, e.Fehlerklasse AS klasse, e.LfdNr AS erl FROM %1 e JOIN %2 b"
                                       " ON b.LfdNr=e.LfdNr_VAKO020 WHERE b.LfdNr_VAKO010=? AND ")
                                .arg(t041, t020) +
                            passt + QStringLiteral(" AND ") + letzter + QStringLiteral(" ORDER BY e.LfdNr"),
                        {u_lfdnr010});
    } catch (const db::DbError&) {
        platform::MessageService::error(QStringLiteral(
            "Fehler <SQL_041_020>:\r\n\r\nFehler bei Ermittlung Abweichungen Letzt_FK Befund mit Aufgabenerledigung!"));
        return -1;
    }
    if (rows.isEmpty()) return 0;
    try {
        db::Transaction tx(c);
        c.execute(QStringLiteral("UPDATE %1 SET Letzt_FK=(SELECT e.Fehlerklasse FROM %2 e WHERE e.LfdNr_VAKO020=%1.LfdNr AND ")
                          .arg(t020, t041) +
                      QString(passt).replace(QStringLiteral("b.Letzt_FK"), t020 + QStringLiteral(".Letzt_FK")) + QStringLiteral(" AND ") +
                      QString(letzter).replace(QStringLiteral("b.Letzt_FK"), t020 + QStringLiteral(".Letzt_FK")) +
                      QStringLiteral(") WHERE LfdNr_VAKO010=? AND EXISTS (SELECT 1 FROM %1 e WHERE e.LfdNr_VAKO020=%2.LfdNr AND ")
                          .arg(t041, t020) +
                      QString(passt).replace(QStringLiteral("b.Letzt_FK"), t020 + QStringLiteral(".Letzt_FK")) + QStringLiteral(")"),
                  {u_lfdnr010});
        tx.commit();
    } catch (const db::DbError&) {
        platform::MessageService::error(QStringLiteral("Schreib-Fehler <WrKorr_041_020>:\r\n\r\nDie Bewertung für den Befund mit der LfdNr: ") +
                                        rows.first().str(QStringLiteral("befund")) + QStringLiteral("\r\nkann nicht korrigiert werden!"));
        return -1;
    }
    for (const db::Row& z : rows)
        dm.GlFehlerliste << QStringLiteral("  Update BefundNr: [") + z.str(QStringLiteral("befund")) + QStringLiteral("] Letzt_FK auf [") +
                                z.str(QStringLiteral("klasse")) + QStringLiteral("] LfdNr041 [") + z.str(QStringLiteral("erl")) +
                                QLatin1Char(']');
    return int(rows.size());
}

} // namespace findings
