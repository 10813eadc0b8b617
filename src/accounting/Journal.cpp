/*
 * Builds, checks and writes the bookings of one journal table and later settles, cancels, deletes,
 * describes or closes them. A business case becomes a set of signed rows, the numbers are drawn
 * under lock, pruefen judges the rows and schreiben inserts them. The writing methods open a
 * transaction inside a guard and commit only at the end, so a refusal on the way leaves nothing
 * behind. Locks are taken in one order throughout: number series, closing lock, then journal rows;
 * a new method has to keep to it or two workstations can block each other. Amounts are signed,
 * credit positive and debit negative, and a booking that must balance adds up to zero.
 */
#include "accounting/Journal.h"
#include "core/TableDataset.h"

#include "accounting/BuchPar.h"
#include "core/DataModule.h"
#include "core/Eingabe.h"
#include "core/Haltepunkt.h"
#include "core/PostRows.h"
#include "core/Feldlaenge.h"
#include "core/Record.h"
#include "core/RowUpdate.h"
#include "core/RunningNumbers.h"
#include "core/Series.h"
#include "core/a_VAKO_ZFkt01.h"
#include "db/Conditions.h"
#include "db/Connection.h"
#include "db/Resolver.h"

#include <algorithm>

#include <QHash>
#include <QSet>

namespace accounting {

using core::Record;
using core::WriteResult;
using platform::Decimal;

// The refusal of gegenbuchen when the reference number belongs to a row of the invoice table.
const QString kAusgangsRechnung = QStringLiteral(
    "Bei dem Vorgang handelt es sich um eine AUSGANGS-Rechnung!\r\nBitte bearbeiten Sie diesen Vorgang unter \"Rechnungen ausbuchen\"");

// Shared by the check before writing, which appends the day concerned, and by cancelling, deleting
// and describing, which return it as it stands.
const QString kPeriodeAbgeschlossen = QStringLiteral(
    "HINWEIS:\r\n\r\nDie Buchung liegt in einer abgeschlossenen Periode (Periodenabschluss).\r\n"
    "Sie kann nicht mehr gebucht, geändert, storniert oder gelöscht werden.");

namespace {

// The SA_1 key under which periodeAbschliessen files a closed period and periodeAbgeschlossen
// looks for it. With two different texts a closed period would no longer be found.
const QString kAbschlussGruppe = QStringLiteral("PerAbschl");

QString datumText(const QDate& d) { return d.toString(QStringLiteral("dd.MM.yyyy")); }

// The calendar day of a row's own date: a QDateTime loses its time of day, and a variant of
// another type, an empty one included, yields the fallback day.
QDate tagVon(const QVariant& v, const QDate& sonst) {
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
    if (v.typeId() == QMetaType::QDate) return v.toDate();
    return sonst;
}

// Optional text columns hold NULL instead of an empty string, so a field left blank and a field
// never given look the same in the table.
QVariant oderNull(const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); }

// A write of the journal: a database error becomes Failed, the rows written so far go with the transaction.
Gebucht bewacht(const std::function<Gebucht()>& schreiben) {
    // guardWrite hands back only a WriteResult, so the drawn numbers and the row count are carried
    // out of the lambda through this variable.
    Gebucht out;
    const WriteResult r = core::guardWrite([&]() -> WriteResult {
        out = schreiben();
        return out;
    });
    // After a failure out may still be untouched because the lambda was left early; the result of
    // the guard is therefore what counts, and the numbers are returned only on success.
    if (!r.ok()) return r;
    return out;
}

} // namespace

// The field name is a parameter so that the message can name the field; pruefen passes "Betrag".
QString nullBetragFehler(const QString& feld) {
    return QStringLiteral("Im Feld \"%1\" steht 0,00: eine Buchung ohne Betrag wird nicht geschrieben.\r\n"
                          "Bitte geben Sie den Betrag ein.")
        .arg(feld);
}

// The largest amount the column can take, worked out from its digits before the decimal point.
// With 8 digits the loop runs ten times, cents becomes 10,000,000,000, and one cent less gives
// 99,999,999.99. It is computed once and then kept. The 64-bit value holds as long as the column
// has no more than 16 such digits.
Decimal groessterBetrag() {
    static const Decimal g = [] {
        std::int64_t cents = 1;
        for (int i = core::zahlStellen(QStringLiteral("VAKO065"), QStringLiteral("Betrag")) + 2; i > 0; --i) cents *= 10;
        return Decimal(cents - 1, 2);
    }();
    return g;
}

// Turns a business case into two or three rows without writing them. For a payable of 119.00 at 19
// % it yields +119.00 on the open item account, -100.00 on the case's account and -19.00 on the
// tax account, together zero. On a refusal out keeps its former content, because it is assigned
// only after the checks.
WriteResult vorgangsBuchung(core::TDataModule01& dm, const Vorgang& v, const StandardKonten& k, Buchung& out) {
    const QString a = v.konto.trimmed();
    // The first digit of the account alone decides the direction: a leading 8 makes the case a
    // receivable, anything else a payable. The open item account, the tax account and the signs
    // all follow from it.
    const bool forderung = a.startsWith(QLatin1Char('8'));
    const QString oName = forderung ? QStringLiteral("KontoFord") : QStringLiteral("KontoVerb");
    const QString o = k.wert(oName);
    // Without a rate above zero there is no tax row, and then a missing tax account is no reason
    // to refuse.
    const bool mitSteuer = v.satz > Decimal(0, 2);
    const QString tName = StandardKonten::steuerName(v.stKz, forderung);
    const QString t = k.wert(tName);
    if (o.isEmpty()) return WriteResult::refused(kontoFehltText(oName));
    if (mitSteuer && t.isEmpty()) return WriteResult::refused(kontoFehltText(tName));
    // The kinds start at 0, which the checks below read as "no kind". The variable art is only a
    // place for the lookup's other output and is overwritten by each call.
    int art = 0, sO = 0, sA = 0, sT = 0;
    core::SQL_VAKO022_Art(dm, o, art, sO);
    core::SQL_VAKO022_Art(dm, a, art, sA);
    if (mitSteuer) core::SQL_VAKO022_Art(dm, t, art, sT);
    if (sO == 0)
        return WriteResult::refused(QStringLiteral("Das Konto ") + o + QStringLiteral(" hat im Kontenrahmen keine Kontoart (1 bis 4).") +
                                        kontoHerkunft(k, o),
                                    QStringLiteral("VKonto"));
    if (sA == 0)
        return WriteResult::refused(QStringLiteral("Das Konto ") + a + QStringLiteral(" hat im Kontenrahmen keine Kontoart (1 bis 4)."),
                                    QStringLiteral("VKonto"));
    if (mitSteuer && sT == 0)
        return WriteResult::refused(QStringLiteral("Das Steuerkonto ") + t + QStringLiteral(" hat im Kontenrahmen keine Kontoart (1 bis 4).") +
                                    kontoHerkunft(k, t));
    // Rounded before the split, so that net and tax, the latter being the remainder, add up to
    // exactly the amount posted on the open item.
    const Decimal brutto = v.brutto.rounded(2);
    // Multiplying first and dividing once means that only one rounding takes place. For 100.00 at
    // 19 % this is 10000 / 119 = 84.03, which leaves 15.97 for the tax row.
    const Decimal netto = mitSteuer ? (brutto * Decimal::fromInt(100)).divided(v.satz + Decimal::fromInt(100), 2) : brutto;
    // Clears what a reused object still holds; otherwise the rows below would be appended to those
    // of the previous case.
    out = Buchung{};
    out.belegDatum = v.belegDatum;
    out.belegNr = v.belegNr;
    out.debKredName = v.debKredName;
    out.debKredKto = v.debKredKto;
    // Rate and tax key go on all the rows of the case; due date, discount and marks belong to the
    // open item alone and are set afterwards.
    auto zeile = [&](const QString& vk, const QString& gk, const Decimal& betrag, const QString& text) {
        Buchungszeile z;
        z.vKonto = vk;
        z.gKonto = gk;
        z.betrag = betrag;
        z.vorgang = text;
        z.steuer = v.satz;
        z.stKz = v.stKz;
        return z;
    };
    // the open item's side signs the rows, whatever kinds the accounts have: a payable credits the open
    // item and debits net and tax, a receivable the other way round, so every pair of kinds balances
    const Decimal seite = Decimal::fromInt(forderung ? -1 : 1);
    Buchungszeile p = zeile(o, a, seite * brutto, v.text);
    // "P" marks the primary row. gegenbuchen finds the open item by this mark and later sets the
    // settlement mark on this row only.
    p.buchKz = QStringLiteral("P");
    p.erlKz = v.erlKz;
    p.faellig = v.faellig;
    p.sconto = v.sconto;
    p.betrieb = v.betrieb;
    p.kostenstelle = v.kostenstelle;
    Buchungszeile n = zeile(a, o, -seite * netto, v.text);
    n.betrieb = v.betrieb;
    n.kostenstelle = v.kostenstelle;
    out.zeilen << p << n;
    // The tax is what is left of the gross amount, not a second percentage calculation, so no cent
    // can be lost between the rows. This row carries neither Betrieb nor Kostenstelle.
    if (mitSteuer) out.zeilen << zeile(t, o, -seite * (brutto - netto), QStringLiteral("Steuer ") + v.text);
    return WriteResult::saved();
}

// An empty table name selects the journal that core::journalTable names; a given one lets the same
// code work on another journal, and the closing lock and the number series then refer to that
// table too.
Journal::Journal(core::TDataModule01& dm, QString tabelle)
    : dm_(dm), tabelle_(tabelle.isEmpty() ? core::journalTable(dm) : std::move(tabelle)) {}

// Derives the invoice table from the journal's name and keeps whatever stands before it. A journal
// whose name does not end in VAKO065 uses the plain invoice table.
QString Journal::rechnungTabelle() const {
    // the invoices beside the journal: the same database, or the same business unit's
    if (!tabelle_.endsWith(QStringLiteral("VAKO065"), Qt::CaseInsensitive)) return QStringLiteral("VAKO062");
    // The 7 is the length of "VAKO065": a name such as "x.VAKO065" becomes "x.VAKO062".
    return tabelle_.left(tabelle_.size() - 7) + QStringLiteral("VAKO062");
}

// The unit of the result depends on the engine, a decimal amount on PostgreSQL and whole cents
// otherwise. summe has to read it back in the matching way, so the two change together.
QString Journal::betragSumme() const {
    // SQLite would add the amounts as doubles; whole cents add exactly
    return dm_.db().engine() == db::Engine::PostgreSQL ? QStringLiteral("SUM(Betrag)")
                                                       : QStringLiteral("SUM(CAST(ROUND(Betrag*100) AS INTEGER))");
}

// The condition is appended straight to the table name and so must bring its own leading blank and
// WHERE.
Decimal Journal::summe(const QString& where, const QVariantList& binds) const {
    const QVariant v = dm_.db().scalar(QStringLiteral("SELECT ") + betragSumme() + QStringLiteral(" FROM ") + tabelle_ + where, binds);
    if (dm_.db().engine() == db::Engine::PostgreSQL) return Decimal::fromDb(v, 2);
    // The sum over no rows is NULL and counts as 0.00. Otherwise the integer is taken as cents:
    // 1234 becomes 12.34.
    return Decimal(v.isNull() ? 0 : v.toLongLong(), 2);
}

// Deleted rows are left out. Cancelled rows stay in, because stornieren writes the same amounts
// with the opposite sign and the pair cancels itself out, provided both lie in the days asked for.
Decimal Journal::saldo(const QString& konto, const QDate& von, const QDate& bis) const {
    db::Conditions w(dm_.db().dialect());
    w.equals(QStringLiteral("VKonto"), konto.trimmed());
    w.days(QStringLiteral("BDat"), von, bis);
    w.isNull(QStringLiteral("LoeDat"));
    return summe(w.where(), w.binds());
}

// Unlike saldo this has no date limit and no filter on deleted rows. Called within a transaction
// it also counts the rows just written there, on which gegenbuchen relies for the rest of an open
// item.
Decimal Journal::saldoReferenz(qint64 referenzNr, const QString& konto) const {
    return summe(QStringLiteral(" WHERE ReferenzNr=? AND VKonto=?"), {referenzNr, konto.trimmed()});
}

// Adds up the rows of a reference across accounts. For a balanced booking the result is zero; the
// opening balances of a year share one reference number and are therefore summed together.
Decimal Journal::summeReferenz(qint64 referenzNr) const {
    return summe(QStringLiteral(" WHERE ReferenzNr=?"), {referenzNr});
}

// Looks the day up among the filed periods, whose text has the form
// "2024-01-01;2024-01-31;VAKO065". Both end days belong to the period, and one match is enough.
// The answer holds until the commit only while the caller has the closing lock.
bool Journal::periodeAbgeschlossen(const QDate& tag) const {
    for (const db::Row& r : dm_.db().select(QStringLiteral("SELECT Einstellung FROM VAKO057 WHERE SA_1=?"), {kAbschlussGruppe})) {
        const QStringList t = r.str(QStringLiteral("Einstellung")).split(QLatin1Char(';'));
        // A period closes the journal named in its third part and no other; entries with fewer
        // than three parts are passed over.
        if (t.size() < 3 || t.at(2).compare(tabelle_, Qt::CaseInsensitive) != 0) continue;
        const QDate von = QDate::fromString(t.at(0), Qt::ISODate), bis = QDate::fromString(t.at(1), Qt::ISODate);
        if (von.isValid() && bis.isValid() && tag >= von && tag <= bis) return true;
    }
    return false;
}

// Judges a booking before anything is inserted: first what the rows themselves show, then the
// accounts, finally the closed periods. On success arten holds the kind of each account, which
// schreiben stores in the rows. The caller must already hold the number and closing locks, since
// the account rows are locked here after them.
WriteResult Journal::pruefen(const Buchung& b, bool mussAusgleichen, QHash<QString, int>& arten) const {
    if (!b.belegDatum.isValid()) return WriteResult::refused(QStringLiteral("Die Eingabe des Beleg-Datums ist erforderlich!!"), QStringLiteral("BDat"));
    if (b.zeilen.isEmpty()) return WriteResult::refused(QStringLiteral("Die Buchung enthält keine Buchungszeile."));
    if (const QString f = core::datumFehler(QStringLiteral("Belegdatum"), b.belegDatum); !f.isEmpty())
        return WriteResult::refused(f, QStringLiteral("BDat"));
    QStringList konten;
    Decimal saldo(0, 2);
    QSet<QDate> tage;
    // Stays true only while every row so far is 0.00. A single zero row beside others is accepted;
    // a booking made up of nothing but zeros is refused after the loop.
    bool ohneBetrag = true;
    for (const Buchungszeile& z : b.zeilen) {
        if (const QString f = core::datumFehler(QStringLiteral("Fälligkeit"), z.faellig); !f.isEmpty())
            return WriteResult::refused(f, QStringLiteral("Faellig"));
        ohneBetrag = ohneBetrag && z.betrag.isZero();
        if (z.vKonto.trimmed().isEmpty())
            return WriteResult::refused(QStringLiteral("Eine Buchungszeile hat kein Konto."), QStringLiteral("VKonto"));
        // The limit is tested on the amount and on its negative, so it applies to credits and
        // debits alike.
        if (z.betrag > groessterBetrag() || -z.betrag > groessterBetrag())
            return WriteResult::refused(core::zuGrossMeldung(QStringLiteral("Betrag"), core::zahlStellen(QStringLiteral("VAKO065"), QStringLiteral("Betrag"))),
                                        QStringLiteral("Betrag"));
        // An amount with fractions of a cent is refused instead of being rounded silently: 12.345
        // differs from its rounded value, and rounding single rows could unbalance the booking.
        if (z.betrag.rounded(2) != z.betrag)
            return WriteResult::refused(QStringLiteral("Der Betrag ") + z.betrag.toGerman() +
                                            QStringLiteral(" ist nicht auf den Cent genau."),
                                        QStringLiteral("Betrag"));
        konten << z.vKonto.trimmed();
        saldo += z.betrag;
        // A row may carry its own date; without one it counts on the document date. The set keeps
        // each day once, so the checks below run once per day and not once per row.
        tage << tagVon(z.bDat, b.belegDatum);
    }
    if (ohneBetrag) return WriteResult::refused(nullBetragFehler(QStringLiteral("Betrag")), QStringLiteral("Betrag"));
    for (const QDate& t : std::as_const(tage))
        if (const QString f = core::datumFehler(QStringLiteral("Datum"), t); !f.isEmpty()) return WriteResult::refused(f, QStringLiteral("BDat"));
    // Switched off for an opening balance, which consists of a single row, and for a cancellation,
    // which mirrors whatever rows exist. In the other cases the signed amounts must add up to
    // zero.
    if (mussAusgleichen && !saldo.isZero())
        return WriteResult::refused(QStringLiteral("Die Buchung ist nicht ausgeglichen:\r\nSoll und Haben unterscheiden sich um ") +
                                    saldo.toGerman(2) + QStringLiteral("."));
    // The names were trimmed when collected, so the same account with and without blanks at its
    // end is looked up once.
    konten.removeDuplicates();
    QHash<QString, KontoStand> gelesen;
    QVariantList fehlend;
    // The accounts' rows are held shared until the commit (the caller took its number and closing locks
    // before): an account is not deleted, nor its kind or use changed, while a booking relies on it. Where
    // rows are locked, every booking reads them anew under its lock; SQLite's write transaction holds the file.
    const QString halten = dm_.db().dialect().forShare();
    if (konten_ && halten.isEmpty()) {
        // what another connection committed since the accounts were kept (a use switched off) counts: its
        // commit changes the file's data version, this connection's own writes do not
        const qint64 stand = dm_.db().scalar(QStringLiteral("PRAGMA data_version")).toLongLong();
        // A changed version empties the whole cache, not single accounts, because the number does
        // not tell what was changed.
        if (stand != kontenStand_) {
            konten_->clear();
            kontenStand_ = stand;
        }
    }
    // Splits the accounts into those known from the cache and those still to be read. Where rows
    // are locked nothing is taken from the cache, as a cached account would be left without its
    // lock.
    for (const QString& k : std::as_const(konten)) {
        if (konten_ && halten.isEmpty() && konten_->contains(k)) gelesen.insert(k, konten_->value(k));
        else fehlend << k;
    }
    // Skipping the query when nothing is missing also avoids an IN condition with an empty list.
    if (!fehlend.isEmpty()) {
        db::Conditions w(dm_.db().dialect());
        w.in(QStringLiteral("Konto"), fehlend);
        // The missing accounts are read in one query. The fixed order by LfdNr lets bookings that
        // share accounts lock them in the same sequence, so they do not wait for each other
        // crosswise. Should an account occur twice, the row with the higher LfdNr replaces the
        // earlier one.
        for (const db::Row& r : dm_.db().select(QStringLiteral("SELECT Konto, KtoArt, Verwendung, SammelKZ FROM VAKO022") + w.where() +
                                                    QStringLiteral(" ORDER BY LfdNr") + halten,
                                                w.binds())) {
            const QString k = r.str(QStringLiteral("Konto")).trimmed();
            const KontoStand s{r.toInt(QStringLiteral("KtoArt")), r.toInt(QStringLiteral("Verwendung")) == 1,
                               r.str(QStringLiteral("SammelKZ")).trimmed().toUpper() == QStringLiteral("S")};
            gelesen.insert(k, s);
            // Only accounts that were found are remembered; one that is missing is looked up again
            // next time and is found as soon as somebody has created it.
            if (konten_) konten_->insert(k, s);
        }
    }
    // a standard account is named by its field too: the user corrects it in the parameters
    const auto herkunft = [this](const QString& konto) {
        // The origin is just an addition to the message. If the parameters cannot be read it is
        // left out, and the refusal itself still reaches the user.
        try {
            return kontoHerkunft(BuchParameter(dm_).konten(), konto);
        } catch (const db::DbError&) {
            return QString();
        }
    };
    // Runs in the order of the rows, so the message names the first account that fails. Existence
    // is checked before the flags, which can only be read from a row that was found.
    for (const QString& k : std::as_const(konten)) {
        const auto it = gelesen.constFind(k);
        if (it == gelesen.cend())
            return WriteResult::refused(QStringLiteral("Das Konto ") + k + QStringLiteral(" ist im Kontenrahmen nicht vorhanden!") + herkunft(k),
                                        QStringLiteral("VKonto"));
        arten.insert(k, it->art);
        if (!it->buchbar)
            return WriteResult::refused(QStringLiteral("Das Konto ") + k + QStringLiteral(" ist nicht als bebuchbar gekennzeichnet!") + herkunft(k),
                                        QStringLiteral("VKonto"));
        if (it->sammel)
            return WriteResult::refused(QStringLiteral("Das Konto ") + k + QStringLiteral(" ist ein Sammelkonto und kann nicht bebucht werden!") +
                                            herkunft(k),
                                        QStringLiteral("VKonto"));
    }
    // The days of the single rows are checked, not only the document date, so a row dated into a
    // closed period stops the whole booking.
    for (const QDate& t : std::as_const(tage))
        if (periodeAbgeschlossen(t))
            return WriteResult::refused(kPeriodeAbgeschlossen + QStringLiteral("\r\n(Datum ") + datumText(t) + QLatin1Char(')'), QStringLiteral("BDat"));
    return WriteResult::saved();
}

namespace {
// year000001 belongs to the opening balances of the year
qint64 erstJournalNr(int jahr, qint64 hoechste) { return qMax(hoechste, qint64(jahr) * kJahrBand + 1) + 1; }

// The rows of a transaction; an opening balance (ReferenzNr year000000) only on its own account.
db::Conditions transaktion(const db::Dialect& d, qint64 referenzNr, const QString& konto) {
    // The condition is used for locking, reading and updating alike, so these steps cover the same
    // rows.
    db::Conditions w(d);
    w.equals(QStringLiteral("ReferenzNr"), referenzNr);
    // The opening balances of a year share one ReferenzNr. Without the account, cancelling or
    // deleting one of them would hit those of the other accounts as well.
    if (referenzNr % kJahrBand == 0) w.equals(QStringLiteral("VKonto"), konto.trimmed());
    return w;
}
} // namespace

// Draws for a single year and takes the closing lock along with it. The number is reserved only by
// the lock, so the rows using it must be written in the same transaction.
qint64 Journal::naechsteJournalNr(int jahr) { return sperren({jahr}, false).jahre.value(jahr).ersteJournalNr; }

// Draws the next numbers for the given years and takes the closing lock shared, in one call. With
// an empty list of years and no series of the caller's own, just the closing lock is left, which
// is how deleting and describing use it. The numbers belong to the caller until its transaction
// ends.
JournalSperren Journal::sperren(const QList<int>& jahre, bool referenzNr, const QList<core::SeriesScope>& eigene) {
    // Sorted and without duplicates, so that two transactions spanning several years ask for their
    // series in the same order. A year listed twice would also shift the positions evaluated
    // below.
    QList<int> sortiert = jahre;
    std::sort(sortiert.begin(), sortiert.end());
    sortiert.erase(std::unique(sortiert.begin(), sortiert.end()), sortiert.end());
    // The caller's own series come first, then the reference numbers by year, then the journal
    // numbers by year. The answers are picked out by position, so a change of this order must be
    // repeated in the offsets below.
    QList<core::SeriesScope> kreise = eigene;
    if (referenzNr)
        for (const int jahr : std::as_const(sortiert)) kreise << core::SeriesScope{&core::series::referenzNr, {jahr}, tabelle_};
    for (const int jahr : std::as_const(sortiert)) kreise << core::SeriesScope{&core::series::journalNr, {jahr}, tabelle_};
    const QList<qint64> h =
        core::highestNumbers(dm_.db(), kreise, core::SharedLockScope{&core::locks::periodenAbschluss, tabelle_});
    JournalSperren out;
    out.eigene = h.mid(0, eigene.size());
    // With one series of the caller's own and two years, the reference numbers start at position 1
    // and the journal numbers at 3. Without reference numbers both offsets are the same.
    const qsizetype refAb = eigene.size(), jnrAb = refAb + (referenzNr ? sortiert.size() : 0);
    for (qsizetype i = 0; i < sortiert.size(); ++i) {
        const int jahr = sortiert.at(i);
        // A referenzNr of 0 means that none was drawn; buchen with numbers drawn beforehand
        // recognises this and draws anew. For 2024 without any rows the first journal number is
        // 2024000002, as 2024000001 is kept free.
        out.jahre.insert(jahr, JournalNummern{jahr, referenzNr ? h.at(refAb + i) + 1 : 0, erstJournalNr(jahr, h.at(jnrAb + i))});
    }
    core::halt("journal.nummern");
    return out;
}

// Locks the rows of a transaction until the commit; the result of the query is not needed. It is
// called after sperren and before the rows are judged, because a state read earlier could be
// outdated by the time the lock is granted.
void Journal::zeilenSperren(qint64 referenzNr, const QString& konto) {
    db::Connection& c = dm_.db();
    if (c.dialect().forUpdate().isEmpty()) return;   // SQLite: the write transaction holds the database
    const db::Conditions w = transaktion(c.dialect(), referenzNr, konto);
    // The fixed order makes two writers on the same transaction meet at its first row instead of
    // each holding a part of the rows.
    c.select(QStringLiteral("SELECT SLfdNr FROM ") + tabelle_ + w.where() + QStringLiteral(" ORDER BY JournalNr, SLfdNr") +
                 c.dialect().forUpdate(),
             w.binds());
}

// A preview of the next numbers that reserves nothing: it does not go through sperren, so another
// booking may take them first. buchen draws its own numbers and may end up with different ones.
std::pair<qint64, qint64> Journal::naechsteNummern(int jahr) const {
    db::Connection& c = dm_.db();
    const qint64 ref = core::peekHighestNumber(c, core::series::referenzNr, {jahr}, tabelle_) + 1;
    const qint64 jnr = erstJournalNr(jahr, core::peekHighestNumber(c, core::series::journalNr, {jahr}, tabelle_));
    return {ref, jnr};
}

// The one place where journal rows are inserted; booking, settling, opening balances and
// cancelling all end here. It opens and commits no transaction of its own, so the caller must have
// one open and must commit only after an ok result. Without a given journal number it draws one
// itself.
Gebucht Journal::schreiben(qint64 referenzNr, const Buchung& b, bool mussAusgleichen, std::optional<qint64> journalNr) {
    // Checked before the date is used, because the year of the document date selects the number
    // series.
    if (!b.belegDatum.isValid()) return WriteResult::refused(QStringLiteral("Die Eingabe des Beleg-Datums ist erforderlich!!"), QStringLiteral("BDat"));
    // drawn first: with the numbers the closing lock is taken (the caller's draw took it with them), so the
    // closed periods checked below stay as they are until the rows are committed
    const qint64 erste = journalNr ? *journalNr : naechsteJournalNr(b.belegDatum.year());
    QHash<QString, int> arten;
    const WriteResult p = pruefen(b, mussAusgleichen, arten);
    if (!p.ok()) return p;
    db::Connection& c = dm_.db();
    // Taken once, so the rows of a booking carry the same time.
    const QDateTime jetzt = QDateTime::currentDateTime();
    // every row names every column (NULL where it has no value), so the rows go in one statement
    const auto oderLeer = [](bool da, const QVariant& v) { return da ? v : QVariant(); };
    QList<Record> zeilen;
    zeilen.reserve(b.zeilen.size());
    for (int i = 0; i < b.zeilen.size(); ++i) {
        const Buchungszeile& z = b.zeilen.at(i);
        // The rows get consecutive journal numbers in the order of the booking: with a first
        // number of 2024000005 and three rows the last one is 2024000007. Texts are cut to the
        // given lengths, 15 characters for the document number, 120 for the text and 40 for the
        // name, so that overlong input does not make the insert fail.
        Record rec{{QStringLiteral("ReferenzNr"), referenzNr},
                   {QStringLiteral("JournalNr"), erste + i},
                   {QStringLiteral("BDat"), z.bDat.isValid() ? z.bDat : QVariant(b.belegDatum)},
                   {QStringLiteral("BelegNr"), oderNull(core::ersteZeichen(core::ohneRandGross(b.belegNr), 15))},
                   {QStringLiteral("Vorgang"), core::ersteZeichen(z.vorgang, 120)},
                   {QStringLiteral("VKonto"), z.vKonto.trimmed()},
                   {QStringLiteral("GKonto"), oderNull(z.gKonto.trimmed())},
                   {QStringLiteral("Betrag"), z.betrag.rounded(2).toVariant()},
                   {QStringLiteral("WKz"), b.wkz},
                   {QStringLiteral("DebKredName"), oderNull(core::ersteZeichen(b.debKredName, 40))},
                   {QStringLiteral("DebKredKto"), oderNull(b.debKredKto)},
                   {QStringLiteral("KdKto"), oderNull(b.kdKto)},
                   {QStringLiteral("KontoArt"), arten.value(z.vKonto.trimmed())},
                   {QStringLiteral("BuchDat"), jetzt},
                   {QStringLiteral("ErstKenn"), dm_.GlNKz}};
        rec.set(QStringLiteral("Faellig"), oderLeer(z.faellig.isValid(), z.faellig));
        // Here a missing value and zero differ: an unset rate is stored as NULL, a rate of 0 as 0.
        // The same goes for discount and tax key.
        rec.set(QStringLiteral("Sconto"), z.sconto ? z.sconto->toVariant() : QVariant());
        rec.set(QStringLiteral("Steuer"), z.steuer ? z.steuer->toVariant() : QVariant());
        rec.set(QStringLiteral("StKz"), z.stKz ? QVariant(*z.stKz) : QVariant());
        rec.set(QStringLiteral("BuchKZ"), oderNull(z.buchKz));
        rec.set(QStringLiteral("ErlKz"), oderNull(z.erlKz));
        rec.set(QStringLiteral("Betrieb"), oderNull(z.betrieb));
        rec.set(QStringLiteral("Kostenstelle"), oderNull(z.kostenstelle));
        zeilen << rec;
    }
    core::insertRecords(c, tabelle_, zeilen);
    // the numbers were taken from the series under their lock: noted as given, so a row gone never hands its number on
    if (c.inTransaction() && !zeilen.isEmpty()) {
        const qint64 band = core::series::journalNr.yearBand;
        // Dividing by the band gives the year back: with a band of 1,000,000 the number 2024000007
        // belongs to 2024. What is noted is the last number used, not the first.
        core::keepNumber(c, core::series::journalNr, {erste / band}, erste + zeilen.size() - 1, tabelle_);
        // The reference number of an opening balance is a multiple of the band and does not come
        // from the series, so it is not noted; neither is a number too small to contain a year.
        if (referenzNr > band && referenzNr % band != 0) core::keepNumber(c, core::series::referenzNr, {referenzNr / band}, referenzNr, tabelle_);
    }
    // The optional callback runs once per row, counted from 1, after the rows have been inserted
    // together and before the caller commits.
    for (int i = 0; i < zeilen.size(); ++i)
        if (nachZeile) nachZeile(i + 1);
    Gebucht g = WriteResult::saved(referenzNr);
    g.referenzNr = referenzNr;
    g.ersteJournalNr = erste;
    g.zeilen = int(b.zeilen.size());
    return g;
}

// Books a new, balanced transaction under a freshly drawn reference number. Drawing, checking and
// inserting share one transaction; if the check refuses, it ends without a commit and the drawn
// numbers remain free.
Gebucht Journal::buchen(const Buchung& b) {
    if (!b.belegDatum.isValid()) return WriteResult::refused(QStringLiteral("Die Eingabe des Beleg-Datums ist erforderlich!!"), QStringLiteral("BDat"));
    return bewacht([&]() -> Gebucht {
        db::Transaction tx(dm_.db());
        // both numbers of the year, locked and read together: the transaction's first, then its rows'
        const int jahr = b.belegDatum.year();
        const JournalNummern n = sperren({jahr}, true).jahre.value(jahr);
        const Gebucht out = schreiben(n.referenzNr, b, true, n.ersteJournalNr);
        if (out.ok()) tx.commit();
        return out;
    });
}

// Books with numbers the caller has drawn before, for instance together with series of its own.
// They are used only if they can still be valid: drawn for the year of the document date, with a
// reference number, and inside a running transaction, since the lock protecting them ends with it.
// Numbers for 2024 with a document date in 2025 lead to a fresh draw.
Gebucht Journal::buchen(const Buchung& b, const JournalNummern& gezogen) {
    if (!b.belegDatum.isValid() || gezogen.jahr != b.belegDatum.year() || gezogen.referenzNr <= 0 || !dm_.db().inTransaction())
        return buchen(b);
    return bewacht([&]() -> Gebucht {
        db::Transaction tx(dm_.db());
        const Gebucht out = schreiben(gezogen.referenzNr, b, true, gezogen.ersteJournalNr);
        if (out.ok()) tx.commit();
        return out;
    });
}

// Adds rows to a reference number the caller already has. Only journal numbers are drawn, for the
// year of the document date, which may differ from the year in the reference number. The caller
// decides whether the added rows must balance among themselves.
Gebucht Journal::ergaenzen(qint64 referenzNr, const Buchung& b, bool mussAusgleichen) {
    return bewacht([&]() -> Gebucht {
        db::Transaction tx(dm_.db());
        const Gebucht out = schreiben(referenzNr, b, mussAusgleichen);
        if (out.ok()) tx.commit();
        return out;
    });
}

// Settles an open item in full or in part. The payment is written as a balanced pair of rows under
// the item's reference number; if a discount is accepted, the remainder is written off in a second
// booking. Both bookings and the settlement mark stand in one transaction, so a missing discount
// account also undoes the payment rows.
Gebucht Journal::gegenbuchen(const Gegenbuchung& g, const StandardKonten& k) {
    // The caller gives the amount without a direction; the sign comes from the kind of the open
    // item. Zero and negative amounts are therefore refused.
    if (!(g.betrag > Decimal(0, 2)))
        return WriteResult::refused(QStringLiteral("Der Zahlbetrag muss größer als 0 sein."), QStringLiteral("Betrag"));
    if (g.finanzKonto.trimmed().isEmpty())
        return WriteResult::refused(QStringLiteral("Das Gegenkonto (GKonto) ist anzugeben!"), QStringLiteral("GKonto"));
    return bewacht([&]() -> Gebucht {
        db::Connection& c = dm_.db();
        db::Transaction tx(c);
        const QDate datum = g.datum.isValid() ? g.datum : QDate::currentDate();
        // The numbers returned are not used, as schreiben draws again. What matters is the order:
        // the series and the closing lock have to be held before the rows are locked.
        sperren({datum.year()}, false);
        // locked until the commit: a second workstation settling, cancelling or deleting the item waits and
        // then sees it; read once locked, as the writer it waited for left it
        zeilenSperren(g.referenzNr);
        // The primary row supplies the account, the tax data and the allocation of the new rows,
        // and its marks tell whether the item is still open. An opening balance is marked "PA" and
        // is not found here.
        const auto p = c.first(QStringLiteral("SELECT VKonto, Steuer, StKz, ErlKz, LoeDat, Betrieb, Kostenstelle, BelegNr, DebKredName, "
                                              "DebKredKto FROM ") + tabelle_ + QStringLiteral(" WHERE ReferenzNr=? AND BuchKZ='P'"),
                               {g.referenzNr});
        if (!p) return WriteResult::refused(QStringLiteral("Zur Referenz-Nr. %1 gibt es keine Primärbuchung.").arg(g.referenzNr));
        // Trimmed and in upper case, so padded or lower-case marks are recognised: S stands for
        // cancelled, J for settled.
        const QString erl = p->str(QStringLiteral("ErlKz")).trimmed().toUpper();
        if (erl == QStringLiteral("S")) return WriteResult::refused(QStringLiteral("Die Buchung %1 ist storniert.").arg(g.referenzNr));
        if (erl == QStringLiteral("J")) return WriteResult::refused(QStringLiteral("Die Buchung %1 ist bereits erledigt.").arg(g.referenzNr));
        if (!p->isNull(QStringLiteral("LoeDat"))) return WriteResult::refused(QStringLiteral("Die Buchung %1 ist gelöscht.").arg(g.referenzNr));
        // an invoice is settled by its payment, which keeps the invoice row in step with its postings
        if (c.first(QStringLiteral("SELECT ReferenzNr FROM ") + rechnungTabelle() + QStringLiteral(" WHERE ReferenzNr=?"), {g.referenzNr}))
            return WriteResult::refused(kAusgangsRechnung);
        core::halt("journal.gesperrt");
        // an item of a closed period is settled all the same: its new rows lie in the open period (checked
        // with every row written), and of the closed rows only the primary row's settlement mark changes

        const QString o = p->str(QStringLiteral("VKonto")).trimmed();
        // Here the direction comes from the account of the open item, compared with the
        // receivables account of the parameters, and not from a leading digit as in
        // vorgangsBuchung.
        const bool forderung = o == k.wert(QStringLiteral("KontoFord"));
        const Decimal satz = Decimal::fromDb(p->value(QStringLiteral("Steuer")), 2);
        const int stKz = p->toInt(QStringLiteral("StKz"));
        int sO = 0, sF = 0, art = 0;
        core::SQL_VAKO022_Art(dm_, o, art, sO);
        core::SQL_VAKO022_Art(dm_, g.finanzKonto.trimmed(), art, sF);
        if (sO == 0 || sF == 0)
            return WriteResult::refused(QStringLiteral("Für die Konten ") + o + QStringLiteral(" und ") + g.finanzKonto.trimmed() +
                                        QStringLiteral(" ist im Kontenrahmen eine Kontoart (1 bis 4) erforderlich.") + kontoHerkunft(k, o));
        const Decimal pBetrag = g.betrag.rounded(2);
        Buchung b;
        b.belegDatum = datum;
        // A document number given with the payment goes first; otherwise the rows take over the
        // one of the open item.
        b.belegNr = g.belegNr.isEmpty() ? p->str(QStringLiteral("BelegNr")) : g.belegNr;
        b.debKredName = p->str(QStringLiteral("DebKredName"));
        b.debKredKto = p->str(QStringLiteral("DebKredKto"));
        auto zeile = [&](const QString& v, const QString& gk, const Decimal& betrag, const QString& text) {
            Buchungszeile z;
            z.vKonto = v;
            z.gKonto = gk;
            z.betrag = betrag;
            z.vorgang = text;
            z.steuer = satz;
            z.stKz = stKz;
            z.betrieb = p->str(QStringLiteral("Betrieb"));
            z.kostenstelle = p->str(QStringLiteral("Kostenstelle"));
            return z;
        };
        // a payment debits a payable and credits the finance account, a receipt the other way round
        const Decimal d = Decimal::fromInt(forderung ? 1 : -1);
        // Both rows carry the same amount with opposite signs. A payment of 100.00 on a payable
        // gives -100.00 on its account and +100.00 on the finance account.
        b.zeilen << zeile(o, g.finanzKonto.trimmed(), d * pBetrag, g.text)
                 << zeile(g.finanzKonto.trimmed(), o, -d * pBetrag, g.text);
        Gebucht out = schreiben(g.referenzNr, b, true);
        if (!out.ok()) return out;

        // Read after the payment rows were inserted, so this payment and earlier part payments are
        // already included. An open payable leaves a positive rest and an open receivable a
        // negative one; the sign carries on into the discount rows.
        const Decimal rest = saldoReferenz(g.referenzNr, o);
        if (g.skontoAkzeptiert && !rest.isZero()) {
            // the rest of the open item closes it exactly; net and tax part add up to it
            const QString dName = StandardKonten::skontoName(satz.isZero() ? 0 : stKz, forderung);
            const QString dKonto = k.wert(dName);
            if (dKonto.isEmpty()) return WriteResult::refused(kontoFehltText(dName));
            // With 119.00 owed at 19 % and 116.62 paid, the rest is 2.38; the net part is 238 /
            // 119 = 2.00 and the tax part 0.38. The rows are then -2.38, +2.00 and +0.38. Without
            // a rate or tax key the whole rest counts as net.
            const Decimal netto = satz > Decimal(0, 2) && stKz > 0
                                      ? (rest * Decimal::fromInt(100)).divided(satz + Decimal::fromInt(100), 2)
                                      : rest;
            // Copies the head data of the payment, so both bookings share date, document number
            // and name; the rows are replaced.
            Buchung s = b;
            s.zeilen.clear();
            s.zeilen << zeile(o, dKonto, -rest, (forderung ? QStringLiteral("Ford.Korr. gew.Sconti ") : QStringLiteral("Verb.Korr. erh.Sconti ")) + g.text)
                     << zeile(dKonto, o, netto, (forderung ? QStringLiteral("Erlösmind. gew.Sconto ") : QStringLiteral("Aufwandmind. erh.Sconto ")) + g.text);
            // No tax row is written for a difference of zero, and then no tax account is required
            // either.
            if (!(rest - netto).isZero()) {
                const QString tName = StandardKonten::steuerName(stKz, forderung);
                if (k.wert(tName).isEmpty()) return WriteResult::refused(kontoFehltText(tName));
                s.zeilen << zeile(k.wert(tName), o, rest - netto, QStringLiteral("Vorst.korr. Sconto ") + g.text);
            }
            // Draws its journal numbers anew; they follow those of the payment, which schreiben
            // has already noted in this transaction.
            const Gebucht sk = schreiben(g.referenzNr, s, true);
            if (!sk.ok()) return sk;
            out.zeilen += sk.zeilen;
        }
        // A part payment without an accepted discount leaves the mark alone, so the item can be
        // settled further. An accepted discount has brought the balance to zero by now.
        if (rest.isZero() || g.skontoAkzeptiert) {
            // The mark goes on the primary row only; the payment and discount rows keep theirs
            // empty.
            db::Conditions w(c.dialect());
            w.equals(QStringLiteral("ReferenzNr"), g.referenzNr).equals(QStringLiteral("BuchKZ"), QStringLiteral("P"));
            core::updateWhere(c, tabelle_,
                              Record{{QStringLiteral("ErlKz"), QStringLiteral("J")},
                                     {QStringLiteral("AendDat"), QDateTime::currentDateTime()},
                                     {QStringLiteral("AendKenn"), dm_.GlNKz}},
                              w.where(), w.binds());
        }
        tx.commit();
        return out;
    });
}

// Returns the warning text if the account already has an opening balance for the year, otherwise
// an empty string. Deleted and cancelled ones do not count, so a corrected balance can be booked
// after them. The amount appears as stored, with the sign that anfangsbestand has reversed.
QString Journal::anfangsbestandGebucht(const QString& konto, int jahr) {
    const auto da = dm_.db().first(QStringLiteral("SELECT BDat, Betrag, BuchDat FROM ") + tabelle_ +
                                       QStringLiteral(" WHERE ReferenzNr=? AND VKonto=? AND GKonto=? AND LoeDat IS NULL "
                                                      "AND (ErlKz IS NULL OR ErlKz<>'S')"),
                                   {qint64(jahr) * kJahrBand, konto.trimmed(), konto.trimmed() + QLatin1Char('A')});
    if (!da) return {};
    return QStringLiteral("ACHTUNG ACHTUNG!!\r\n\r\nDer Anfangsbestand für das Konto ") + konto.trimmed() +
           QStringLiteral("\r\nfür das Jahr ") + QString::number(jahr) + QStringLiteral(" wurde bereits\r\nam ") +
           datumText(da->dateTime(QStringLiteral("BuchDat")).date()) + QStringLiteral(" mit ") +
           Decimal::fromDb(da->value(QStringLiteral("Betrag")), 2).toGerman(2) + QStringLiteral(" gebucht!");
}

// Writes the opening balance as a single row dated 1 January. The contra account is the account's
// own name with an "A" appended; it serves as a label and is not looked up among the accounts, as
// pruefen checks only VKonto.
Gebucht Journal::anfangsbestand(const QString& konto, int jahr, const Decimal& betrag, const QString& belegNr,
                                const QString& vorgang, const QString& betrieb) {
    return bewacht([&]() -> Gebucht {
        db::Connection& c = dm_.db();
        db::Transaction tx(c);
        // For 2024 this gives 2024000000, and the journal number is one higher. The opening
        // balances of that year share both numbers and are told apart by their account.
        const qint64 ref = qint64(jahr) * kJahrBand;
        // one opening balance per account and year: the series lock keeps a second workstation waiting
        sperren({jahr}, true);
        // Asked again under the lock even if the user interface has asked before: only now can no
        // other workstation book the same balance in between.
        const QString da = anfangsbestandGebucht(konto, jahr);
        if (!da.isEmpty()) return WriteResult::refused(da);
        Buchung b;
        b.belegDatum = QDate(jahr, 1, 1);
        b.belegNr = belegNr;
        Buchungszeile z;
        z.vKonto = konto.trimmed();
        z.gKonto = konto.trimmed() + QLatin1Char('A');
        // Stored with the opposite sign of what was passed: 500.00 becomes -500.00.
        z.betrag = -betrag;
        z.vorgang = vorgang;
        z.buchKz = QStringLiteral("PA");
        // Marked as settled from the start, since an opening balance is not an open item waiting
        // for a payment.
        z.erlKz = QStringLiteral("J");
        z.betrieb = betrieb;
        b.zeilen << z;
        // The balance check is off because there is no second row; the checks of account, amount
        // and period still apply.
        const Gebucht out = schreiben(ref, b, false, ref + 1);
        if (!out.ok()) return out;
        tx.commit();
        return out;
    });
}

// Cancels by mirroring: each row is written once more with its amount reversed, under the same
// reference number, and old and new rows are marked S. The originals stay readable.
// Counter-bookings under the same number are reversed along with the primary booking.
Gebucht Journal::stornieren(qint64 referenzNr, const QDate& datum, const QString& konto) {
    if (referenzNr % kJahrBand == 0 && konto.trimmed().isEmpty())
        return WriteResult::refused(QStringLiteral("Für einen Anfangsbestand ist das Konto anzugeben."), QStringLiteral("VKonto"));
    return bewacht([&]() -> Gebucht {
        db::Connection& c = dm_.db();
        db::Transaction tx(c);
        const QDate tag = datum.isValid() ? datum : QDate::currentDate();
        sperren({tag.year()}, false);   // the stamps read below stay until the commit
        zeilenSperren(referenzNr, konto);
        const db::Conditions w = transaktion(c.dialect(), referenzNr, konto);
        const db::Rows rows = c.select(QStringLiteral("SELECT * FROM ") + tabelle_ + w.where() + QStringLiteral(" ORDER BY JournalNr"), w.binds());
        if (rows.isEmpty()) return WriteResult::refused(QStringLiteral("Zur Referenz-Nr. %1 gibt es keine Buchung.").arg(referenzNr));
        // One closed, deleted or cancelled row is enough to refuse the whole, as a partly
        // cancelled transaction would no longer balance.
        for (const db::Row& row : rows) {
            if (!row.isNull(QStringLiteral("Periodenabschl"))) return WriteResult::refused(kPeriodeAbgeschlossen);
            if (!row.isNull(QStringLiteral("LoeDat"))) return WriteResult::refused(QStringLiteral("Die Buchung %1 ist gelöscht.").arg(referenzNr));
            if (row.str(QStringLiteral("ErlKz")).trimmed().toUpper() == QStringLiteral("S"))
                return WriteResult::refused(QStringLiteral("Die Buchung %1 ist bereits storniert.").arg(referenzNr));
        }
        // the invoice would stay payable while its postings are gone
        if (const WriteResult re = rechnungGesperrt(referenzNr, Eingriff::Stornieren); !re.ok()) return re;
        core::halt("journal.gesperrt");
        // The head data comes from the row with the lowest journal number. The new rows carry no
        // date of their own and so fall on the day of the cancellation, which decides the year of
        // their journal numbers and must lie in an open period.
        Buchung b;
        b.belegDatum = tag;
        b.belegNr = rows.first().str(QStringLiteral("BelegNr"));
        b.debKredName = rows.first().str(QStringLiteral("DebKredName"));
        b.debKredKto = rows.first().str(QStringLiteral("DebKredKto"));
        b.wkz = rows.first().str(QStringLiteral("WKz"));
        for (const db::Row& row : rows) {
            Buchungszeile z;
            z.vKonto = row.str(QStringLiteral("VKonto"));
            z.gKonto = row.str(QStringLiteral("GKonto"));
            z.betrag = -Decimal::fromDb(row.value(QStringLiteral("Betrag")), 2);
            z.vorgang = QStringLiteral("Storno ") + row.str(QStringLiteral("Vorgang"));
            // A rate or key that is NULL stays unset, so the mirrored row does not turn a missing
            // value into a zero.
            if (!row.isNull(QStringLiteral("Steuer"))) z.steuer = Decimal::fromDb(row.value(QStringLiteral("Steuer")), 2);
            if (!row.isNull(QStringLiteral("StKz"))) z.stKz = row.toInt(QStringLiteral("StKz"));
            z.erlKz = QStringLiteral("S");
            z.betrieb = row.str(QStringLiteral("Betrieb"));
            z.kostenstelle = row.str(QStringLiteral("Kostenstelle"));
            b.zeilen << z;
        }
        // No balance is demanded, since the single row of an opening balance must be cancellable
        // too. For a balanced transaction the reversed rows balance by themselves.
        const Gebucht out = schreiben(referenzNr, b, false);
        if (!out.ok()) return out;
        // Marks the original rows; the new ones match the condition as well but already carry the
        // S.
        core::updateWhere(c, tabelle_, Record{{QStringLiteral("ErlKz"), QStringLiteral("S")}}, w.where(), w.binds());
        tx.commit();
        return out;
    });
}

// Deletes by marking: the rows stay in the table with the day and the user, and saldo leaves them
// out. On success the result carries the number of rows marked, not a reference number.
WriteResult Journal::loeschen(qint64 referenzNr, const QString& konto) {
    if (referenzNr % kJahrBand == 0 && konto.trimmed().isEmpty())
        return WriteResult::refused(QStringLiteral("Für einen Anfangsbestand ist das Konto anzugeben."), QStringLiteral("VKonto"));
    return core::guardWrite([&]() -> WriteResult {
        db::Connection& c = dm_.db();
        db::Transaction tx(c);
        sperren({}, false);   // the stamps read below stay until the commit
        // read once the rows are locked: with the rows a counter-booking or cancellation added while this
        // waited, so they go with the others
        zeilenSperren(referenzNr, konto);
        const db::Conditions w = transaktion(c.dialect(), referenzNr, konto);
        // COUNT over a column skips NULL, so one query yields the number of rows, of those stamped
        // by a closing and of those deleted before.
        const auto n = c.first(QStringLiteral("SELECT COUNT(*) AS Anz, COUNT(Periodenabschl) AS Abg, COUNT(LoeDat) AS Gel FROM ") + tabelle_ +
                                   w.where(),
                               w.binds());
        const int anzahl = n ? n->toInt(QStringLiteral("Anz")) : 0;
        if (anzahl == 0) return WriteResult::refused(QStringLiteral("Zur Referenz-Nr. %1 gibt es keine Buchung.").arg(referenzNr));
        if (n->toInt(QStringLiteral("Abg")) > 0) return WriteResult::refused(kPeriodeAbgeschlossen);
        // Refused only if nothing is left to delete; if some rows are still alive, these are
        // marked.
        if (n->toInt(QStringLiteral("Gel")) == anzahl) return WriteResult::refused(QStringLiteral("Die Buchung %1 ist gelöscht.").arg(referenzNr));
        if (const WriteResult re = rechnungGesperrt(referenzNr, Eingriff::Loeschen); !re.ok()) return re;
        core::halt("journal.gesperrt");
        // a row deleted before keeps who deleted it and when
        db::Conditions lebend = w;
        lebend.isNull(QStringLiteral("LoeDat"));
        const int zeilen = core::updateWhere(c, tabelle_,
                                             Record{{QStringLiteral("LoeDat"), QDate::currentDate()}, {QStringLiteral("LoeKenn"), dm_.GlNKz}},
                                             lebend.where(), lebend.binds());
        tx.commit();
        return WriteResult::saved(zeilen);
    });
}

// Tells whether a reference belongs to an outgoing invoice, whose postings must change together
// with the invoice. The saved result means "no objection" here; nothing is written. Opening
// balances have no invoice and pass at once.
WriteResult Journal::rechnungGesperrt(qint64 referenzNr, Eingriff e) const {
    // invoices and their postings live in the connected database, never in a business unit's journal
    if (referenzNr % kJahrBand == 0 || tabelle_.compare(QStringLiteral("VAKO065"), Qt::CaseInsensitive) != 0) return WriteResult::saved();
    const auto r = dm_.db().first(QStringLiteral("SELECT ReJahr, ReNr FROM VAKO062 WHERE ReferenzNr=?"), {referenzNr});
    if (!r) return WriteResult::saved();
    const QString was = e == Eingriff::Stornieren ? QStringLiteral("Ihre Buchungen können hier nicht storniert werden.")
                        : e == Eingriff::Loeschen ? QStringLiteral("Ihre Buchungen können nicht gelöscht werden.")
                                                  : QStringLiteral("Ihre Beträge, Konten, Daten und Steuersätze können nicht geändert werden.");
    return WriteResult::refused(QStringLiteral("ACHTUNG:\r\n\r\nBei dem Vorgang handelt es sich um die AUSGANGS-Rechnung ") +
                                r->str(QStringLiteral("ReJahr")).trimmed() + r->str(QStringLiteral("ReNr")).trimmed() + QStringLiteral("!\r\n") +
                                was +
                                QStringLiteral("\r\nEine Rechnung wird unter \"Rechnungen ausbuchen\" storniert: die Rechnung und ihre Buchungen zusammen."));
}

// Changes the document number and the text of single rows; accounts, amounts and dates are not
// touched. The rows are handled one by one, and a refusal at a later row also drops the changes
// made to earlier ones, as the commit is not reached.
WriteResult Journal::beschreiben(qint64 referenzNr, const QList<Beschreibung>& zeilen) {
    return core::guardWrite([&]() -> WriteResult {
        db::Connection& c = dm_.db();
        db::Transaction tx(c);
        sperren({}, false);   // the stamps read below stay until the commit
        // then the rows named, in the order every writer locks rows (zeilenSperren), read once they are locked
        if (!c.dialect().forUpdate().isEmpty() && !zeilen.isEmpty()) {
            QVariantList ids;
            for (const Beschreibung& z : zeilen) ids << z.sLfdNr;
            db::Conditions l(c.dialect());
            l.in(QStringLiteral("SLfdNr"), ids);
            c.select(QStringLiteral("SELECT SLfdNr FROM ") + tabelle_ + l.where() + QStringLiteral(" ORDER BY JournalNr, SLfdNr") +
                         c.dialect().forUpdate(),
                     l.binds());
        }
        // Gives the reason for refusing a row, or an empty text if it may be changed. A row that
        // does not exist gets the same answer as one of another reference.
        const auto abgelehnt = [&](const std::optional<db::Row>& row) -> QString {
            if (!row || row->toLongLong(QStringLiteral("ReferenzNr")) != referenzNr)
                return QStringLiteral("Die Buchungszeile gehört nicht zur Referenz-Nr. %1.").arg(referenzNr);
            // Either sign of a closing is enough: the stamp on the row itself, or a filed period
            // that contains its date.
            if (!row->isNull(QStringLiteral("Periodenabschl")) || periodeAbgeschlossen(row->date(QStringLiteral("BDat")))) return kPeriodeAbgeschlossen;
            if (!row->isNull(QStringLiteral("LoeDat"))) return QStringLiteral("Die Buchung %1 ist gelöscht.").arg(referenzNr);
            if (row->str(QStringLiteral("ErlKz")).trimmed().toUpper() == QStringLiteral("S"))
                return QStringLiteral("Die Buchung %1 ist storniert.").arg(referenzNr);
            return {};
        };
        for (const Beschreibung& z : zeilen) {
            const auto row = c.first(QStringLiteral("SELECT ReferenzNr, BDat, ErlKz, LoeDat, Periodenabschl FROM ") + tabelle_ +
                                         QStringLiteral(" WHERE SLfdNr=?"),
                                     {z.sLfdNr});
            if (const QString f = abgelehnt(row); !f.isEmpty()) return WriteResult::refused(f);
            core::halt("journal.gesperrt");
            // An unset field means "leave as it is". If neither is set the row has still been
            // checked, but it gets no change stamp.
            if (!z.belegNr && !z.vorgang) continue;
            Record set{{QStringLiteral("AendDat"), QDateTime::currentDateTime()}, {QStringLiteral("AendKenn"), dm_.GlNKz}};
            // A document number set to empty becomes NULL, while an empty text is stored as it is.
            if (z.belegNr) set.set(QStringLiteral("BelegNr"), oderNull(core::ersteZeichen(*z.belegNr, 15)));
            if (z.vorgang) set.set(QStringLiteral("Vorgang"), core::ersteZeichen(*z.vorgang, 120));
            core::updateWhere(c, tabelle_, set, QStringLiteral(" WHERE SLfdNr=?"), {z.sLfdNr});
        }
        tx.commit();
        return WriteResult::saved(referenzNr);
    });
}

// Closes the days from von to bis, both included, in two ways: existing rows get a stamp, which
// cancelling, deleting and describing look at, and the period is filed among the parameters, which
// stops new bookings dated into it. Both happen in one transaction, so neither exists without the
// other.
WriteResult Journal::periodeAbschliessen(const QDate& von, const QDate& bis, const QDateTime& jetzt) {
    // A single day is allowed, as only an end before the start is refused.
    if (!von.isValid() || !bis.isValid() || bis < von)
        return WriteResult::refused(QStringLiteral("Der Zeitraum des Periodenabschlusses ist ungültig."));
    return core::guardWrite([&]() -> WriteResult {
        db::Connection& c = dm_.db();
        db::Transaction tx(c);
        // its parameter row's number first (Journal::sperren), then the closing lock alone: bookings under way
        // are committed before the stamping (and get it), later ones see the period closed
        const QString parameter = db::Resolver(c).table(QStringLiteral("VAKO057"));
        // Called for its lock, not for its result. The insert further down needs the same series,
        // and asking for it only after the closing lock would reverse the order in which bookings
        // take the two.
        core::highestNumber(c, core::series::lfdNr, {}, parameter);
        core::lockAlone(c, core::locks::periodenAbschluss, tabelle_);
        core::halt("abschluss.gesperrt");
        db::Conditions w(c.dialect());
        w.days(QStringLiteral("BDat"), von, bis);
        // The condition looks at the date only, so deleted rows are stamped too, and rows of an
        // earlier closing that overlaps get the new time.
        const int zeilen = core::updateWhere(c, tabelle_, Record{{QStringLiteral("Periodenabschl"), jetzt}}, w.where(), w.binds());
        core::halt("abschluss.nachStempel");
        const QString name = von.toString(QStringLiteral("yyyyMMdd")) + QLatin1Char('-') + bis.toString(QStringLiteral("yyyyMMdd"));
        // periodeAbgeschlossen takes this text apart again, so the order of the parts, the ISO
        // dates and the semicolons must stay the same on both sides.
        const QString wert = von.toString(Qt::ISODate) + QLatin1Char(';') + bis.toString(Qt::ISODate) + QLatin1Char(';') + tabelle_;
        // Closing the same period again renews the stamps but files no second entry.
        if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM VAKO057 WHERE SA_1=? AND SA_2=? AND Einstellung=?"), {kAbschlussGruppe, name, wert}).toInt() == 0) {
            Record rec{{QStringLiteral("WSNr"), kAlleArbeitsplaetze}, {QStringLiteral("SA_1"), kAbschlussGruppe},
                       {QStringLiteral("SA_2"), name},                 {QStringLiteral("Einstellung"), wert},
                       {QStringLiteral("ErstDat"), jetzt},            {QStringLiteral("ErstKenn"), dm_.GlNKz}};
            core::insertWithNextLfdNr(c, parameter, rec);
        }
        tx.commit();
        // Carries the number of rows stamped. Zero is a success as well: a period without bookings
        // is closed all the same.
        return WriteResult::saved(zeilen);
    });
}

} // namespace accounting
