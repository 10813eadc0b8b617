/*
 * Writes automatic record-card entries, sums the time booked on an order, converts between minutes
 * and time texts, and loads stored text lines. Atr_Zeiten adds up rows of VAKO011, the table that
 * Schreib_KKEintrag inserts into, and formats its totals with Min2Time. The two text loaders hand
 * over their lines in the shared dm.GlStringListe, so a caller must use the list before the next
 * load replaces it. Database errors are treated differently: Schreib_KKEintrag shows a message,
 * Atr_Text returns false, and Atr_Zeiten passes the exception on.
 */
#include "core/a_VAKO_Kartei.h"
#include "core/Feldlaenge.h"

#include "core/DataModule.h"
#include "core/Einstellungen.h"
#include "core/Record.h"
#include "core/RunningNumbers.h"
#include "core/WriteResult.h"
#include "core/a_VAKO_sql.h"
#include "db/Connection.h"
#include "platform/MessageService.h"

using platform::Decimal;

namespace core {
namespace {
const QString kVAKO011 = QStringLiteral("VAKO011");

// The personnel number as the record card keeps it: "0123" -> "123"; no number: null.
QVariant persNr(const QString& glPersNr) {
    // Going through a number drops leading zeros. A text that is no number, or one too large for
    // 64 bits, is kept as trimmed.
    const QString t = glPersNr.trimmed();
    if (t.isEmpty()) return QVariant(QMetaType(QMetaType::QString));
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    return ok ? QString::number(n) : t;
}

// SUM over no rows gives NULL, which counts here as 0 minutes.
int minutesOf(const QVariant& sum) { return sum.isNull() ? 0 : sum.toInt(); }

// The budget comes in hours and is cut to whole minutes: 1.5 hours are 90 minutes, so with 30
// booked the rest is "01:00". An overdrawn budget shows "00:00", not a negative time.
QString rest(const Decimal& hours, int booked) {
    const qint64 budget = (hours * Decimal::fromInt(60)).wholePart();
    const qint64 left = budget - booked;
    return left > 0 ? Min2Time(int(left)) : QStringLiteral("00:00");
}

QString booked(int minutes) { return minutes > 0 ? Min2Time(minutes) : QStringLiteral("00:00"); }
} // namespace

QString kKKEintragFehler(const QString& u_sa) {
    return QStringLiteral("Fehler <WR011_ZFkt>:\r\n\r\nDer Karteikarteneintrag zu Satzart: <") + u_sa +
           QStringLiteral("> konnte nicht vorgenommen werden.");
}

bool Schreib_KKEintrag(TDataModule01& dm, const KKEintrag& e) {
    // The clock is read once, so DokDat and ErstDat fall on the same day even around midnight.
    const QDateTime now = QDateTime::currentDateTime();
    Record rec{{QStringLiteral("DokDat"), now.date()},
               {QStringLiteral("TreeTitle"), ersteZeichen(e.u_abk, 32)},
               {QStringLiteral("SA"), ersteZeichen(e.u_sa, 20)},
               {QStringLiteral("Text"), core::ersteZeichen(e.u_text, 120)},
               {QStringLiteral("PersNr"), persNr(dm.GlPersNr)},
               {QStringLiteral("LfdNr_VAKO001"), e.u001},
               {QStringLiteral("LfdNr_VAKO005"), e.u005},
               {QStringLiteral("LfdNr_VAKO010_A"), e.u010A},
               {QStringLiteral("LfdNr_VAKO010"), e.u010},
               {QStringLiteral("LfdNr_VAKO040"), e.u040},
               {QStringLiteral("LfdNr_VAKO061"), e.u061},
               {QStringLiteral("ErstDat"), now},
               {QStringLiteral("ErstKenn"), core::ersteZeichen(dm.GlNKz, 16)}};
    db::Connection& c = dm.db();
    try {
        // The entry skips one number above the highest, as automatic entries always have.
        withNextLfdNr(c, kVAKO011, [&](int next) {
            // LfdNr can be set only here, because the number is known only inside the callback;
            // the other fields are complete before it.
            rec.set(QStringLiteral("LfdNr"), next + 1);
            insertRecord(c, kVAKO011, rec);
        });
        return true;
    } catch (const db::DbError& ex) {
        platform::MessageService::error(kKKEintragFehler(e.u_sa) + QStringLiteral("\r\n\r\nUrsache: ") + datenbankFehler(ex));
        return false;
    }
}

AtrZeiten Atr_Zeiten(TDataModule01& dm, const QString& lfdnr_atr, const Decimal& i_ges_netto, const Decimal& i_ges_brutto) {
    int netto = 0, brutto = 0;
    // Without a valid order number both sums stay 0, so the whole budget is returned as the rest.
    if (const auto order = vako::wholeNumber(lfdnr_atr)) {
        const auto row = dm.db().first(
            QStringLiteral("SELECT SUM(BruttoZeit) AS Brutto, SUM(NettoZeit) AS Netto FROM VAKO011 WHERE (LfdNr_VAKO061=?)"),
            {*order});
        if (row) {
            netto = minutesOf(row->value(QStringLiteral("Netto")));
            brutto = minutesOf(row->value(QStringLiteral("Brutto")));
        }
    }
    return {booked(netto), booked(brutto), rest(i_ges_netto, netto), rest(i_ges_brutto, brutto)};
}

TimeTextError::TimeTextError(const QString& text)
    : std::runtime_error((QStringLiteral("'") + text + QStringLiteral("' ist keine gültige Zeitangabe")).toStdString()) {}

QString TimeTextError::message() const { return QString::fromStdString(what()); }

// Only the position of the parts counts, and the third character from the end is not looked at:
// "07:30" gives 7 * 60 + 30 = 450, and "100:00" takes three hour digits and gives 6000.
int Time2Min(const QString& u_zeit) {
    if (u_zeit.contains(QLatin1Char(' ')) || u_zeit.contains(QLatin1Char('_')) || u_zeit.size() < 5) return 0;
    bool okH = false, okM = false;
    const int hours = u_zeit.left(u_zeit.size() - 3).toInt(&okH);
    const int minutes = u_zeit.right(2).toInt(&okM);
    if (!okH || !okM) throw TimeTextError(u_zeit);
    return hours * 60 + minutes;
}

QString Min2Time(int u_min) {
    if (u_min == 0) return QStringLiteral("00:00");
    const QString sign = u_min < 0 ? QStringLiteral("-") : QString();
    // Widened before qAbs because the smallest int has no positive counterpart in int. The sign is
    // put in front separately: -90 gives "-01:30".
    const qint64 m = qAbs(qint64(u_min));
    return sign + QStringLiteral("%1:%2").arg(m / 60, 2, 10, QLatin1Char('0')).arg(m % 60, 2, 10, QLatin1Char('0'));
}

// An empty text and small letters pass, so a true result does not mean that Time2Min can read the
// text.
bool PlausiZeit(const QString& u_zeit) {
    for (QChar ch : u_zeit)
        if (ch == QLatin1Char(' ') || ch == QLatin1Char('_') || (ch >= QLatin1Char('A') && ch <= QLatin1Char('Z'))) return false;
    return true;
}

bool Atr_Text(TDataModule01& dm, const QString& lfdnr_atr, int text_Nr) {
    if (lfdnr_atr.isEmpty()) return true;
    const auto order = vako::wholeNumber(lfdnr_atr);
    if (!order) return false;
    db::Rows rows;
    try {
        rows = dm.db().select(QStringLiteral("SELECT Text FROM VAKO064 WHERE (LfdNr_VAKO061=?) AND (TextNr=?) "
                                             "ORDER BY TextNr,LfdNr_Zeile"),
                              {*order, text_Nr});
    } catch (const db::DbError&) {
        return false;
    }
    if (rows.isEmpty()) return false;
    // Cleared only once lines are known to exist, so that a failed or empty query leaves the
    // earlier list in place.
    dm.GlStringListe.clear();
    for (const db::Row& r : rows) dm.GlStringListe << r.str(QStringLiteral("Text"));
    return true;
}

bool ReAng_Text(TDataModule01& dm, const QString& par_art, const QString& text_Nr) {
    QString first;
    db::Rows rows;
    // The list is rebuilt from all rows; the single value in first is needed only for the call.
    if (SQL_ReadPar057(dm, QStringLiteral("00"), par_art, text_Nr, first, &rows) > 0) {
        dm.GlStringListe.clear();
        for (const db::Row& r : rows) dm.GlStringListe << r.str(QStringLiteral("Einstellung"));
    }
    return true;
}

// Capital MM is the month and small mm the minute; HH counts 24 hours. 5 March 2024, 14:07 gives
// "202403051407", so such names sort by time.
QString A_Make_NOW_JJMMTTHHMM(const QDateTime& now) { return now.toString(QStringLiteral("yyyyMMddHHmm")); }

} // namespace core
