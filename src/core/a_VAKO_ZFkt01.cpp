/*
 * Draws the next invoice, offer and booking numbers, sums journal amounts, lists invoices and
 * offers, looks up accounts, and rounds or normalises amounts. Values reach the database as binds;
 * column and table names given as text first pass vako::columnList or db::Resolver, because they
 * are joined into the SQL. Booking numbers and balances both ask journalTable for the journal and
 * so follow dm.GlAktDBName, whereas Lies_AB_065 takes the journal's name from its caller. Some
 * routines catch db::DbError and answer with 0, false or nullopt; the others let it through to the
 * caller.
 */
#include "core/a_VAKO_ZFkt01.h"

#include "core/DataModule.h"
#include "core/Series.h"
#include "core/a_VAKO_sql.h"
#include "db/Conditions.h"
#include "db/Resolver.h"
#include "platform/MessageService.h"

using platform::Decimal;

namespace core {

const QString kRechNrFehler = QStringLiteral("Fehler:\r\n\r\nBeim Ermitteln der Rechnungs-Nummer trat ein Fehler auf.");
const QString kAngNrFehler = QStringLiteral("Fehler:\r\n\r\nBeim Ermitteln der Angebots-Nummer trat ein Fehler auf.");

namespace {
// 0 means "no number" and must not be stored as one. It comes back silently for a vart other than
// 'N', and after the box with `fehler` for a bad year or a failing query.
int nextNumberOfYear(TDataModule01& dm, QChar vart, const QString& jahr, const Series& s, const QString& fehler) {
    if (vart != QLatin1Char('N')) return 0;
    const auto year = vako::wholeNumber(jahr);
    if (!year) {
        platform::MessageService::error(fehler);
        return 0;
    }
    try {
        // Narrowed to int before the 1 is added, so the series has to stay within int: a highest
        // number of 41 gives 42.
        return int(highestNumber(dm.db(), s, {*year}, {}, 1)) + 1;
    } catch (const db::DbError&) {
        platform::MessageService::error(fehler);
        return 0;
    }
}

// A year or a booking number typed as text; a text that is no number ends the caller's action.
qint64 numberOrThrow(const QString& text) {
    // Blanks around the digits are accepted, an empty text is not. The error has the same type as
    // a failing query, so one catch in the caller covers both.
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    if (!ok) throw db::DbError(QStringLiteral("Keine gültige Zahl: ") + text);
    return n;
}

// "VAKO065", "<database>.dbo.VAKO065" or "<database>.VAKO065" as SQL text; throws db::DbError.
QString journalByName(TDataModule01& dm, const QString& u_dbname) {
    // The number of parts decides: one is looked up by table(), two or three by inDatabase, with
    // the "dbo" in the middle dropped. An empty name still splits into one empty part and so
    // reaches table(); four parts throw.
    const QStringList parts = u_dbname.trimmed().split(QLatin1Char('.'));
    db::Resolver r(dm.db());
    if (parts.size() == 1) return r.table(parts[0]);
    if (parts.size() == 2) return r.inDatabase(parts[0], parts[1]);
    if (parts.size() == 3 && parts[1].compare(QStringLiteral("dbo"), Qt::CaseInsensitive) == 0)
        return r.inDatabase(parts[0], parts[2]);
    throw db::DbError(QStringLiteral("Unbekannte Tabelle: ") + u_dbname);
}

// nullopt stands for a failed query, which keeps an empty row list free to mean that the query ran
// and found nothing.
std::optional<db::Rows> listQuery(TDataModule01& dm, const QString& sql, const QVariantList& binds) {
    try {
        return dm.db().select(sql, binds);
    } catch (const db::DbError&) {
        return std::nullopt;
    }
}
} // namespace

int Neue_RechNr(TDataModule01& dm, QChar u_vart, const QString& u_rejahr, int, int) {
    return nextNumberOfYear(dm, u_vart, u_rejahr, series::reNr, kRechNrFehler);
}

int Neue_AngNr(TDataModule01& dm, QChar u_vart, const QString& u_angjahr, int, int) {
    return nextNumberOfYear(dm, u_vart, u_angjahr, series::angNr, kAngNrFehler);
}

QString journalTable(TDataModule01& dm) {
    // Blanks alone count as not set. The name is read at each call, so it must not change between
    // drawing a booking number and posting with it.
    const QString other = dm.GlAktDBName.trimmed();
    if (other.isEmpty()) return QStringLiteral("VAKO065");
    return db::Resolver(dm.db()).inDatabase(other, QStringLiteral("VAKO065"));
}

qint64 Neue_Buchungsnummer(TDataModule01& dm, QChar u_art, const QString& u_jahr) {
    const Series& s = u_art == QLatin1Char('J') ? series::journalNr : series::referenzNr;
    // Unlike nextNumberOfYear this hands back the highest number itself: with 2024000017 as the
    // last booking of 2024 the caller gets that value and posts from 2024000018.
    return highestNumber(dm.db(), s, {numberOrThrow(u_jahr)}, journalTable(dm));
}

Decimal SQL_VAKO065_Saldo(TDataModule01& dm, const QString& soll_haben, const QString& u_refnr, const QString& u_kto,
                          const QDate& u_datvon, const QDate& u_datbis) {
    QStringList where;
    QVariantList binds;
    // A reference number takes precedence over the dates. The account is then part of the
    // condition even when it is empty, while the other branch leaves an empty account out.
    if (!u_refnr.isEmpty()) {
        where << QStringLiteral("(ReferenzNr=?)") << QStringLiteral("(VKonto=?)");
        binds << numberOrThrow(u_refnr) << u_kto;
    } else {
        if (!u_kto.isEmpty()) {
            where << QStringLiteral("(VKonto=?)");
            binds << u_kto;
        }
        if (u_datvon.isValid()) {
            where << QStringLiteral("(BDat>=?)");
            binds << u_datvon;
        }
        // Bookings carry a time of day: the last day counts whole.
        if (u_datbis.isValid()) {
            where << QStringLiteral("(BDat<?)");
            // An end date of 31 January becomes BDat < 1 February, which still takes in a booking
            // made at 23:59 on the 31st.
            binds << u_datbis.addDays(1);
        }
    }
    // Applies to both branches above. The sign conditions carry no placeholder, so the binds stay
    // in step with the question marks.
    if (soll_haben.compare(QStringLiteral("soll"), Qt::CaseInsensitive) == 0) where << QStringLiteral("(Betrag<0)");
    if (soll_haben.compare(QStringLiteral("haben"), Qt::CaseInsensitive) == 0) where << QStringLiteral("(Betrag>0)");
    QString sql = QStringLiteral("SELECT SUM(Betrag) AS Saldo FROM ") + journalTable(dm);
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    // SUM over no matching rows is NULL in SQL, not 0, so the conversion has to cope with a null
    // value.
    return Decimal::fromDb(dm.db().scalar(sql, binds), 2);
}

bool Lies_AB_065(TDataModule01& dm, const QString& u_dbname, const QString& u_konto, const QDate& u_ADatum,
                 Decimal& u_bestand) {
    try {
        // For account 1200 the counter account looked for is "1200A". The table name is resolved
        // inside the try, so an unusable name ends in false just like a failing query.
        const db::Rows rows = dm.db().select(
            QStringLiteral("SELECT Betrag FROM ") + journalByName(dm, u_dbname) +
                QStringLiteral(" WHERE (BDat>=?) AND (BDat<?) AND (GKonto=?) ORDER BY SLfdNr"),
            {u_ADatum, u_ADatum.addDays(1), u_konto + QLatin1Char('A')});
        // The rows come in SLfdNr order, so the last one has the highest SLfdNr; amounts of
        // earlier bookings that day are not added.
        u_bestand = rows.isEmpty() ? Decimal(0, 2) : Decimal::fromDb(rows.last().value(QStringLiteral("Betrag")), 2);
        return true;
    } catch (const db::DbError&) {
        return false;
    }
}

std::optional<db::Rows> SQL_VAKO062(TDataModule01& dm, int u_lfdnr001, const QString& u_was, const QString& u_erlkz,
                                    const QString& u_feld, const QDate& u_datvon, const QDate& u_datbis) {
    const auto was = vako::columnList(u_was);
    if (!was) return std::nullopt;
    db::Conditions w(dm.db().dialect());
    // Holds for every call, so the WHERE clause has a condition even when no filter is given.
    w.compare(QStringLiteral("LfdNr"), QStringLiteral(">"), 0);
    if (u_lfdnr001 > 0) w.equals(QStringLiteral("LfdNr_VAKO001"), u_lfdnr001);
    if (!u_erlkz.isEmpty()) w.equalsCI(QStringLiteral("ErlKz"), u_erlkz);
    if (u_datvon.isValid() || u_datbis.isValid()) {
        const auto feld = vako::columnList(u_feld);
        // columnList also lets through "*" and lists such as "A,B", which cannot stand on the left
        // of a comparison. The column is checked only when a date is given, so u_feld may be empty
        // otherwise.
        if (!feld || feld->contains(QLatin1Char(',')) || *feld == QStringLiteral("*")) return std::nullopt;
        if (u_datvon.isValid()) w.compare(*feld, QStringLiteral(">"), u_datvon);
        if (u_datbis.isValid()) w.compare(*feld, QStringLiteral("<"), u_datbis);
    }
    const QString sql = QStringLiteral("SELECT ") + *was + QStringLiteral(" FROM VAKO062") + w.where();
    const QVariantList binds = w.binds();
    return listQuery(dm, sql + QStringLiteral(" ORDER BY ReJahr,ReNr"), binds);
}

std::optional<db::Rows> SQL_VAKO066(TDataModule01& dm, int u_lfdnr001, const QDate& u_datvon, const QDate& u_datbis) {
    // Built like SQL_VAKO062, but with fixed column names, so no name has to be checked and
    // nullopt can only come from the query.
    db::Conditions w(dm.db().dialect());
    w.compare(QStringLiteral("LfdNr"), QStringLiteral(">"), 0);
    if (u_lfdnr001 > 0) w.equals(QStringLiteral("LfdNr_VAKO001"), u_lfdnr001);
    if (u_datvon.isValid()) w.compare(QStringLiteral("AngDat"), QStringLiteral(">"), u_datvon);
    if (u_datbis.isValid()) w.compare(QStringLiteral("AngDat"), QStringLiteral("<"), u_datbis);
    const QString sql = QStringLiteral("SELECT LfdNr,AngJahr,AngNr,AngDat,AngBetrag FROM VAKO066") + w.where();
    const QVariantList binds = w.binds();
    return listQuery(dm, sql + QStringLiteral(" ORDER BY AngJahr,AngNr"), binds);
}

QString kontoArtText(int ktoArt) {
    // Same order as `signs` in kontoArtVorzeichen: kind 3 reads index 2 in both, "EA" and -1. A
    // new kind needs an entry in both lists and a wider range check.
    static const QStringList texts{QStringLiteral("BA"), QStringLiteral("BP"), QStringLiteral("EA"), QStringLiteral("EE")};
    return ktoArt >= 1 && ktoArt <= 4 ? texts[ktoArt - 1] : QString();
}

int kontoArtVorzeichen(int ktoArt) {
    static const int signs[] = {-1, 1, -1, 1};
    return ktoArt >= 1 && ktoArt <= 4 ? signs[ktoArt - 1] : 0;
}

bool SQL_VAKO022_Txt_Art(TDataModule01& dm, const QString& u_konto, QString& u_ktotext, QString& u_kart, int& u_ktoart) {
    const auto row = dm.db().first(QStringLiteral("SELECT KontoBez,KtoArt FROM VAKO022 WHERE (Konto=?) ORDER BY Konto"), {u_konto});
    if (!row) return false;
    u_ktoart = row->toInt(QStringLiteral("KtoArt"));
    u_kart = kontoArtText(u_ktoart);
    u_ktotext = row->str(QStringLiteral("KontoBez"));
    return true;
}

bool SQL_VAKO022_Art(TDataModule01& dm, const QString& u_konto, int& u_kart, int& u_sollhaben) {
    const auto row = dm.db().first(QStringLiteral("SELECT KtoArt FROM VAKO022 WHERE (Konto=?)"), {u_konto});
    // A missing account is reported as true as well, so a caller notices it only by presetting
    // both values.
    if (!row) return true;
    u_kart = row->toInt(QStringLiteral("KtoArt"));
    // A sign of 0 fails the condition: for kind 7 u_kart becomes 7 while u_sollhaben keeps the
    // caller's value.
    if (const int sign = kontoArtVorzeichen(u_kart)) u_sollhaben = sign;
    return true;
}

Decimal RoundUp(const Decimal& x) { return x.rounded(0); }

Decimal RoundX(const Decimal& Value, int nk) {
    if (nk >= 0) return Value.rounded(nk);
    // Negative nk rounds to tens, hundreds and so on: for 1250 and nk -2 the step is 100, 12.5 is
    // rounded to 13, and the result is 1300.
    Decimal step = Decimal::fromInt(1);
    for (int i = 0; i < -nk; ++i) step *= Decimal::fromInt(10);
    return Value.divided(step, 0) * step;
}

bool CheckKommaBetrag(QString& hfeld) {
    const QString t = hfeld.trimmed();
    if (t.isEmpty()) return true;
    QString fehler;
    if (!Decimal::parseGerman(t, &fehler)) {
        platform::MessageService::error(fehler);
        return false;
    }
    QString out = t;
    // The comma decides what a point means: beside a comma it separates thousands and goes,
    // without one it is the decimal point. Surrounding blanks are lost too, so " 7.5 " becomes
    // "7,5".
    if (out.contains(QLatin1Char(',')))
        out.remove(QLatin1Char('.'));
    else
        out.replace(QLatin1Char('.'), QLatin1Char(','));
    hfeld = out;
    return true;
}

} // namespace core
