/*
 * Rolls the classes of findings up to their object and from there to the playground, and converts
 * between class numbers and the text that shows them. schreibeKlassen stores the object's highest
 * class first and only then reads the highest one for the playground, so its two updates cannot
 * change places. It opens no transaction and reports a row it could not update by throwing
 * db::DbError; a caller needs a transaction around it, with sperreKlassen called first.
 * Check_AufgabenErledigung works apart from that and lowers a finding's current class to that of a
 * completion record.
 */
#include "findings/SPP_Befunde.h"

#include "core/DataModule.h"
#include "core/Fehlerklassen.h"
#include "core/a_ZFkt_SPP_Fehlerklasse.h"
#include "db/Connection.h"
#include "db/Resolver.h"
#include "platform/MessageService.h"

namespace findings {

// Reads the part before the first slash, so "3/5" gives 3 and " 4 " gives 4. Empty or non-numeric
// text gives 0, which the result cannot tell from a real class 0.
int klasseAusText(const QString& text) {
    bool ok = false;
    const int k = text.section(QLatin1Char('/'), 0, 0).trimmed().toInt(&ok);
    return ok ? k : 0;
}

// Classes 3 and 5 give "3/5", 4 and 4 give "4"; klasseAusText reads the first number back.
QString klasseText(int fehlerklasse, int letztFk) {
    if (fehlerklasse == letztFk) return QString::number(fehlerklasse);
    return QString::number(fehlerklasse) + QLatin1Char('/') + QString::number(letztFk);
}

int ampelGruppe(int klasse) { return int(core::ampel(klasse)); }

bool offenerMangel(int letztFk) { return letztFk > 1 && letztFk < 7; }

void sperreKlassen(core::TDataModule01& dm, int objekt, int platz) {
    // Without a playground number the object's own number is locked in its place.
    core::sperreZumBewerten(dm.db(), db::Resolver(dm.db()).table(QStringLiteral("VAKO010")), {platz > 0 ? platz : objekt});
}

KlassenErgebnis schreibeKlassen(core::TDataModule01& dm, int objekt, int platz, const QDate& sperrDatum, const QDate& heute) {
    db::Connection& c = dm.db();
    const QString t010 = db::Resolver(c).table(QStringLiteral("VAKO010"));
    KlassenErgebnis k;
    // bound 8 for the object: a finding of a locked or removed object does not raise it
    k.objekt = core::SQL_MaxFK_020(dm, QStringLiteral("VAKO020"), core::MinMax::Max, 8, objekt, {}, core::Fehlerklasse_Ab(heute));
    int n = 0;
    // A lock date already stored is kept, so a later save does not move it. Without a date the
    // column is left as it is, not cleared.
    if (sperrDatum.isValid())
        n = c.execute(QStringLiteral("UPDATE %1 SET Fehlerklasse=?, SperrDatum=CASE WHEN SperrDatum IS NULL THEN ? ELSE SperrDatum END"
                                     " WHERE LfdNr=?")
                          .arg(t010),
                      {k.objekt, sperrDatum, objekt});
    else
        n = c.execute(QStringLiteral("UPDATE %1 SET Fehlerklasse=? WHERE LfdNr=?").arg(t010), {k.objekt, objekt});
    // The exception leaves the caller before its commit, so the finding written earlier in that
    // transaction is not kept either.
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

// Corrects at most one finding per call: a completion record of class 2 on a finding with Letzt_FK
// 4 sets Letzt_FK to 2. False means that one of the statements failed and its message was shown.
bool Check_AufgabenErledigung(core::TDataModule01& dm, int u_lfdnr010) {
    db::Connection& c = dm.db();
    db::Resolver r(c);
    const QString t020 = r.table(QStringLiteral("VAKO020")), t041 = r.table(QStringLiteral("VAKO041"));
    std::optional<db::Row> letzte;
    try {
        // the completion records below their finding's current class; the last one by LfdNr decides
        letzte = c.first(QStringLiteral("SELECT b.LfdNr AS befund, e.Fehlerklasse AS klasse, e.LfdNr AS erl FROM %1 e JOIN %2 b"
                                        " ON b.LfdNr=e.LfdNr_VAKO020 WHERE b.LfdNr_VAKO010=? AND e.Fehlerklasse>0"
                                        " AND e.Fehlerklasse<b.Letzt_FK AND (e.Entf_Kz=0 OR e.Entf_Kz IS NULL)"
                                        " AND (e.Sperr_Kz=0 OR e.Sperr_Kz IS NULL) ORDER BY e.LfdNr DESC")
                             .arg(t041, t020),
                         {u_lfdnr010});
    } catch (const db::DbError&) {
        platform::MessageService::error(QStringLiteral(
            "Fehler <SQL_041_020>:\r\n\r\nFehler bei Ermittlung Abweichungen Letzt_FK Befund mit Aufgabenerledigung!"));
        return false;
    }
    // Without such a record there is nothing to correct, which counts as success.
    if (!letzte) return true;
    const QString befund = letzte->str(QStringLiteral("befund")), klasse = letzte->str(QStringLiteral("klasse"));
    try {
        c.execute(QStringLiteral("UPDATE %1 SET Letzt_FK=? WHERE LfdNr=?").arg(t020),
                  {letzte->toInt(QStringLiteral("klasse")), letzte->toInt(QStringLiteral("befund"))});
    } catch (const db::DbError&) {
        platform::MessageService::error(QStringLiteral("Schreib-Fehler <WrKorr_041_020>:\r\n\r\nDie Bewertung für den Befund mit der LfdNr: ") +
                                        befund + QStringLiteral("\r\nkann nicht korrigiert werden!"));
        return false;
    }
    // Noted only once the update has run without an error.
    dm.GlFehlerliste << QStringLiteral("  Update BefundNr: [") + befund + QStringLiteral("] Letzt_FK auf [") + klasse +
                            QStringLiteral("] LfdNr041 [") + letzte->str(QStringLiteral("erl")) + QLatin1Char(']');
    return true;
}

} // namespace findings
