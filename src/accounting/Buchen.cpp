/*
 * Turns a booking entry into journal rows and reads them back for the list, the T-account, the
 * change panel and the vouchers. An entry is first checked and completed, then buche locks the
 * years it writes in, checks the accounts and hands the rows to the Journal inside one
 * transaction, which is committed only when each step succeeded. A change follows the same order:
 * locks, fresh read, merge with what the user saw, then either new texts alone or a cancellation
 * with a new posting. Refusals and database errors come back as a WriteResult. A reference number
 * holds its year above kJahrBand, and a remainder of 0 marks the opening balances of that year.
 */
#include "accounting/Buchen.h"

#include "accounting/BuchPar.h"
#include "accounting/Rechnung.h"
#include "core/AnzeigeText.h"
#include "core/DataModule.h"
#include "core/DokumentAblage.h"
#include "core/Eingabe.h"
#include "core/Feldlaenge.h"
#include "core/Haltepunkt.h"
#include "core/Record.h"
#include "core/RowUpdate.h"
#include "core/Series.h"
#include "core/TableDataset.h"
#include "core/a_VAKO_ZFkt01.h"
#include "core/a_univ_rout.h"
#include "db/Conditions.h"
#include "db/Connection.h"
#include "db/Resolver.h"
#include "platform/DateiImOrdner.h"
#include "platform/DateiName.h"
#include "report/Output.h"
#include "report/Report.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <algorithm>

namespace accounting {

using core::Record;
using core::WriteResult;
using platform::Decimal;

const QString kKeinBelegFrage = QStringLiteral(
    "Hinweis zum Beleg:\r\n\r\nFür den Vorgang ist kein Beleg abgelegt.\r\nSoll ein Eigenbeleg ERSTELLT werden?");
const QString kBelegAlsPdfFrage = QStringLiteral("Hinweis zum Beleg:\r\n\r\nSoll der Beleg als PDF abgelegt werden?");

namespace {

const Decimal kBuchHundert = Decimal::fromInt(100);

QString buchDatumText(const QDate& d) { return d.toString(QStringLiteral("dd.MM.yyyy")); }

// Tests both signs, since amounts on the journal rows can be negative. A value exactly at the
// limit still passes.
bool zuGross(const Decimal& b) { return b > groessterBetrag() || -b > groessterBetrag(); }
// The number of digits named in the message is taken from the column Betrag of VAKO065, so the
// text follows the column the amount is stored in.
QString zuGrossText(const QString& feld) {
    return core::zuGrossMeldung(feld, core::zahlStellen(QStringLiteral("VAKO065"), QStringLiteral("Betrag")));
}

// The whole trimmed text must be one 64-bit integer: "0017" passes, while an empty text, "17a" or
// a number too long for 64 bits does not.
bool buchIstZahl(const QString& s) {
    bool ok = false;
    s.trimmed().toLongLong(&ok);
    return ok;
}

} // namespace

// ---- tax ------------------------------------------------------------------------------------------------

bool imCoronaFenster(const QDate& d) { return d > QDate(2020, 6, 30) && d < QDate(2021, 1, 1); }

// The first name that is not blank wins, in the order of the list, and the fixed text stands in
// when all three are blank. The result is therefore never empty.
QString eigenerBetrieb(const core::TDataModule01& dm) {
    for (const QString& n : {dm.GlFirmAbk, dm.FName1, dm.FName})
        if (!n.trimmed().isEmpty()) return n.trimmed();
    return QStringLiteral("eigener Betrieb");
}

// Finds the tax key from the first one or two characters before the percent sign, then takes the
// rate of that key from the table. The number typed is not used as a rate: "7,5 %" gives key 2
// with whatever rate the table holds there. The texts built below can be read again the same way,
// for example "19,00 % Mehrwertsteuer" gives "19,00" and so key 1.
SteuerWahl steuerWahl(const QString& feld, const QDate& belegDatum, const core::TDataModule01& dm) {
    SteuerWahl w;
    // The window runs from 1 July to 31 December 2020, both days included. It is the voucher date
    // that counts, not today, and an invalid date lies outside.
    const bool fenster = imCoronaFenster(belegDatum);
    QString t = feld.section(QLatin1Char('%'), 0, 0).trimmed();
    // An empty field takes the full rate of the voucher's date. This also guarantees at least one
    // character for the at(0) that follows.
    if (t.isEmpty()) t = fenster ? QStringLiteral("16") : QStringLiteral("19");
    const QChar c0 = t.at(0), c1 = t.size() > 1 ? t.at(1) : QChar();
    // Only a leading 1 needs its second character: "16" gives key 3, while "19" or a lone "1"
    // gives key 1. Keys 3 and 4 answer to 16 and 5, keys 1 and 2 to 19 and 7.
    if (c0 == QLatin1Char('0')) w.stKz = 0;
    else if (c0 == QLatin1Char('1')) w.stKz = c1 == QLatin1Char('6') ? 3 : 1;
    else if (c0 == QLatin1Char('5')) w.stKz = 4;
    else if (c0 == QLatin1Char('6')) w.stKz = 3;
    else if (c0 == QLatin1Char('7')) w.stKz = 2;
    else if (c0 == QLatin1Char('9')) w.stKz = 1;
    else {
        // A first character that stands for no rate, such as "2" or a letter, falls back to key 1
        // and asks the caller to offer the list of rates.
        w.stKz = 1;
        w.listeZeigen = true;
    }
    // The key is the index into the table, so mwstSaetze has to supply entries 0 to 4 in exactly
    // this order.
    const auto saetze = mwstSaetze(dm);
    w.satz = saetze.at(w.stKz).rounded(2);
    w.text = w.stKz == 0 ? QStringLiteral("0%  Mehrwertsteuer-Frei") : w.satz.toGerman(2) + QStringLiteral(" % Mehrwertsteuer");
    // Marks a rate that does not fit the voucher date: keys 1 and 2 inside the window, 3 and 4
    // outside it. Key 0 is not marked in either case. The choice itself stays as made.
    w.coronaHinweis = fenster ? (w.stKz == 1 || w.stKz == 2) : (w.stKz == 3 || w.stKz == 4);
    return w;
}

// Returns "0" for accounts booked without tax and for a text that is no number, the empty one
// included. An empty result means there is no suggestion: 1200 gives "0", 1300 gives an empty
// text.
QString steuerVorschlag(const QString& konto) {
    bool ok = false;
    const int n = konto.trimmed().toInt(&ok);
    if (!ok) return QStringLiteral("0");
    const bool frei = (n >= 1000 && n <= 1299) || n == 1700 || n == 1799 || n == 2100 || n == 2150 || (n >= 4100 && n <= 4199);
    return frei ? QStringLiteral("0") : QString();
}

// Takes the tax out of a gross amount. The tax is the difference and is not rounded by itself, so
// net and tax add up to the gross to the cent: 10,00 at 19 gives 1000 / 119 = 8,40 net and 1,60
// tax. A negative gross gives negative parts.
std::pair<Decimal, Decimal> nettoUndSteuer(const Decimal& brutto, const Decimal& satz) {
    const Decimal b = brutto.rounded(2);
    // Without a positive rate the whole amount is net.
    if (!(satz > Decimal(0, 2))) return {b, Decimal(0, 2)};
    const Decimal netto = (b * kBuchHundert).divided(satz + kBuchHundert, 2);
    return {netto, b - netto};
}

// ---- input ----------------------------------------------------------------------------------------------

QStringList pruefeEingabe(BuchEingabe& e) {
    // Besides checking, this fills the counter-booking fields of e, so a caller who needs the
    // entry as typed has to pass a copy, as buche does. An empty list means the entry is accepted.
    QStringList m;
    const QChar art = e.art.toUpper();
    // Checks the voucher part in order and stops at the first gap, so the user gets one message at
    // a time. The comma expression appends the message and then yields false.
    auto teil1 = [&]() {
        if (e.betriebNoetig && e.betrieb.trimmed().isEmpty()) return m << QStringLiteral("Die Angabe zum Betrieb fehlt!"), false;
        if (!e.belegDatum.isValid()) return m << QStringLiteral("Das Beleg-Datum fehlt."), false;
        if (e.belegNr.trimmed().isEmpty()) return m << QStringLiteral("Die Beleg-Nummer fehlt."), false;
        if (e.konto.trimmed().isEmpty()) return m << QStringLiteral("Das Vorgangs-Konto fehlt."), false;
        // Direct bookings name their counter account in the voucher part, because teil2 copies it
        // from there.
        if ((art == QLatin1Char('D') || art == QLatin1Char('U')) && e.gegenKonto.trimmed().isEmpty())
            return m << QStringLiteral("Das Gegen-Konto fehlt."), false;
        if (!e.brutto) return m << QStringLiteral("Der Beleg-Betrag ist nicht eingegeben."), false;
        // An opening balance carries no tax, so kind A may leave the rate empty. Each other kind
        // that gets here needs one, even if it is "0".
        if (art != QLatin1Char('A') && e.steuerFeld.trimmed().isEmpty()) return m << QStringLiteral("Der Steuersatz ist nicht eingegeben."), false;
        if (e.text.trimmed().isEmpty()) return m << QStringLiteral("Die Vorgangs-Beschreibung fehlt."), false;
        return true;
    };
    // Settles the counter-booking part. For D and U it is derived from the voucher and reports
    // nothing; for G the user typed it, and all gaps are collected instead of stopping at the
    // first.
    auto teil2 = [&]() {
        if (art == QLatin1Char('D') || art == QLatin1Char('U')) {
            e.gDatum = e.belegDatum;
            e.gKonto = e.gegenKonto;
            // the payment less the discount accepted stays; without the discount the voucher is paid whole
            if (!e.skontoAkzeptiert || !e.gBetrag) e.gBetrag = e.brutto;
            e.gText = e.text;
            return;
        }
        if (!e.gDatum.isValid()) m << QStringLiteral("Das Datums der Gegenbuchung fehlt.");
        if (e.gKonto.trimmed().isEmpty()) m << QStringLiteral("Das Konto der Gegenbuchung fehlt.");
        // The amount is asked for only once date and account are there, so an untouched form is
        // not answered with every message at once.
        if (e.gDatum.isValid() && !e.gKonto.trimmed().isEmpty() && !e.gBetrag) m << QStringLiteral("Die Eingabe beim BETRAG fehlt.");
        // A missing text is taken from the voucher first; only if that is blank too is it
        // reported.
        if (e.gText.trimmed().isEmpty()) e.gText = e.text;
        if (e.gText.trimmed().isEmpty()) m << QStringLiteral("Die Vorgangs-Beschreibung fehlt.");
    };
    // Kind Z passes through teil1 alone, so its counter-booking is not completed here. Its account
    // and a positive amount are demanded later in buche.
    if (art == QLatin1Char('A') || art == QLatin1Char('R') || art == QLatin1Char('Z')) teil1();
    else if (art == QLatin1Char('D') || art == QLatin1Char('U')) {
        // teil2 copies date, account, amount and text from the voucher part, so it may run only
        // after teil1 has found them present.
        if (teil1()) teil2();
    } else if (art == QLatin1Char('G')) teil2();
    else m << QStringLiteral("Die Buchungsart ist ungekannt!");
    // The size is looked at only when nothing is missing, and the second test is skipped once the
    // first has failed, so at most one of the two messages appears.
    if (m.isEmpty() && e.brutto && zuGross(*e.brutto))
        m << zuGrossText(QStringLiteral("Bruttobetrag"));
    if (m.isEmpty() && e.gBetrag && zuGross(*e.gBetrag))
        m << zuGrossText(QStringLiteral("Betrag der Gegenbuchung"));
    if (!m.isEmpty()) return m;
    // the days the journal can hold and amounts to the cent, each refused by its field
    for (const auto& [feld, tag] : {std::pair{QStringLiteral("Belegdatum"), e.belegDatum}, std::pair{QStringLiteral("Fälligkeit"), e.faellig},
                                    std::pair{QStringLiteral("Datum der Gegenbuchung"), e.gDatum}})
        if (const QString f = core::datumFehler(feld, tag); !f.isEmpty()) m << f;
    // More than two decimals are refused rather than rounded, so the user sees exactly the amount
    // that will be booked. Amounts left empty are passed over.
    for (const auto& [feld, betrag] : {std::pair{QStringLiteral("Bruttobetrag"), e.brutto},
                                       std::pair{QStringLiteral("Betrag der Gegenbuchung"), e.gBetrag}})
        if (betrag)
            if (const QString f = core::nachkommaFehler(feld, *betrag); !f.isEmpty()) m << f;
    // Zero is refused in the amount that the kind really books: the counter amount for G, the
    // gross for the others. It is tested last, after size, dates and decimals have raised no
    // message.
    if (m.isEmpty() && art != QLatin1Char('G') && e.brutto && e.brutto->isZero()) m << nullBetragFehler(QStringLiteral("Bruttobetrag"));
    if (m.isEmpty() && art == QLatin1Char('G') && e.gBetrag && e.gBetrag->isZero())
        m << nullBetragFehler(QStringLiteral("Betrag der Gegenbuchung"));
    return m;
}

QString eingabeHinweis(const QStringList& meldungen) {
    QString t = QStringLiteral("Eingabe-Hinweis:\r\n\r\n");
    for (const QString& s : meldungen) t += s + QStringLiteral("\r\n");
    return t + QStringLiteral("\r\nBitte korrigieren bzw. ergänzen Sie Ihre Eingabe!");
}

// Decides whether an account may be posted to. The tests go from missing account over missing
// booking kind and collective account to the usage flag, and the first one that fails gives the
// message. The name in feld goes back with the refusal and also chooses the wording, "GKonto" for
// the counter account and anything else for the main one.
WriteResult pruefeKonto(core::TDataModule01& dm, const QString& konto, const QString& feld) {
    static const QString kKeinKonto = QStringLiteral(
        "ACHTUNG: \r\n\r\nIhre Eingabe entspricht keinem bebuchbaren Konto!\r\nBei Bedarf kann das Konto in den Stammdaten initialisiert werden.");
    const QString k = konto.trimmed();
    const QString name = feld == QStringLiteral("GKonto") ? QStringLiteral("Gegen-Konto") : QStringLiteral("Vorg. Konto");
    db::Connection& c = dm.db();
    // inside a booking the account stays as checked until the commit (Journal::sperren, step 5)
    const QString halten = c.inTransaction() ? c.dialect().forShare() : QString();
    // If a number occurs more than once in VAKO022, the row with the lowest LfdNr decides.
    const auto row = c.first(QStringLiteral("SELECT KtoArt, Verwendung, SammelKZ FROM VAKO022 WHERE Konto=? ORDER BY LfdNr") + halten, {k});
    if (!row)
        return WriteResult::refused(kKeinKonto + QStringLiteral("\r\n\r\n") + name + QStringLiteral(": Das Konto ") + k +
                                        QStringLiteral(" ist im Kontenrahmen nicht vorhanden."),
                                    feld);
    // A sign of 0 means that the account's kind gives no side to book on, so the rows for it could
    // not be given a direction.
    if (core::kontoArtVorzeichen(row->toInt(QStringLiteral("KtoArt"))) == 0)
        return WriteResult::refused(QStringLiteral("ACHTUNG:\r\n\r\nDem zu bebuchenden Konto >") + k +
                                        QStringLiteral("< ist keine Buchungsart zugewiesen!\r\nBitte vervollständigen Sie bei dem "
                                                       "Konto die Stammdaten in der Kontenverwaltung"),
                                    feld);
    if (row->str(QStringLiteral("SammelKZ")).trimmed().toUpper() == QStringLiteral("S"))
        return WriteResult::refused(kKeinKonto + QStringLiteral("\r\n\r\n") + name + QStringLiteral(": Das Konto ") + k +
                                        QStringLiteral(" ist ein Sammelkonto und kann nicht bebucht werden."),
                                    feld);
    if (row->toInt(QStringLiteral("Verwendung")) != 1)
        return WriteResult::refused(kKeinKonto + QStringLiteral("\r\n\r\n") + name + QStringLiteral(": Das Konto ") + k +
                                        QStringLiteral(" ist nicht als bebuchbar gekennzeichnet."),
                                    feld);
    return WriteResult::saved();
}

// An empty account gives an empty label, while one that is not found gives a visible marker, so
// the form can tell "nothing typed" from "typed wrongly".
QString kontoBeschriftung(core::TDataModule01& dm, const QString& konto) {
    QString text, kart;
    int art = 0;
    if (konto.trimmed().isEmpty()) return {};
    if (!core::SQL_VAKO022_Txt_Art(dm, konto.trimmed(), text, kart, art)) return QStringLiteral("> unbekannt <");
    return kart + QStringLiteral(": ") + text;
}

// ---- posting --------------------------------------------------------------------------------------------

namespace {

// Translates the checked entry into the form vorgangsBuchung expects. Rate and tax key are derived
// again from the field text and the voucher date, so both belong to the same choice.
Vorgang vorgangAus(core::TDataModule01& dm, const BuchEingabe& e, const QString& erlKz) {
    const SteuerWahl s = steuerWahl(e.steuerFeld, e.belegDatum, dm);
    Vorgang v;
    v.belegDatum = e.belegDatum;
    v.belegNr = e.belegNr;
    v.text = e.text;
    v.konto = e.konto.trimmed();
    v.brutto = e.brutto.value_or(Decimal(0, 2));
    v.satz = s.satz;
    v.stKz = s.stKz;
    v.faellig = e.faellig;
    v.sconto = e.sconto;
    v.erlKz = erlKz;
    v.betrieb = e.betriebKz;
    v.debKredName = e.debKredName;
    v.debKredKto = e.debKredKto;
    return v;
}

// The counter-booking shares the voucher number of the entry but has its own date, text, account
// and amount. ref is the reference number of the open item it settles.
Gegenbuchung gegenAus(const BuchEingabe& e, qint64 ref) {
    Gegenbuchung g;
    g.referenzNr = ref;
    g.datum = e.gDatum;
    g.belegNr = e.belegNr;
    g.text = e.gText;
    g.finanzKonto = e.gKonto.trimmed();
    g.betrag = e.gBetrag.value_or(Decimal(0, 2));
    g.skontoAkzeptiert = e.skontoAkzeptiert;
    return g;
}

} // namespace

// Posts one entry in a single transaction. A opens a balance, R books an open item, D and Z book
// an item and settle it at once, and G settles an item that exists already. Each return before
// tx.commit() leaves the work uncommitted, so a new way out must commit only when everything it
// wrote was accepted.
Gebucht buche(core::TDataModule01& dm, Journal& j, const BuchEingabe& eingabe, const StandardKonten& k) {
    BuchEingabe e = eingabe;
    const QStringList m = pruefeEingabe(e);
    if (!m.isEmpty()) return WriteResult::refused(eingabeHinweis(m));
    QChar art = e.art.toUpper();
    // U has been checked as U, and from here on it is booked exactly like D.
    if (art == QLatin1Char('U')) art = QLatin1Char('D');
    try {
        // the accounts are checked under the booking's locks (Journal::sperren): numbers and closing lock of
        // every year it writes in, then the accounts' rows, held until the commit
        db::Transaction tx(dm.db());
        const bool gegen = art == QLatin1Char('D') || art == QLatin1Char('Z') || art == QLatin1Char('G');
        // A voucher of 30.12.2024 paid on 02.01.2025 writes in two years, and both must be locked
        // in the one call. G leaves out the voucher's year because it writes only the
        // counter-booking. The same year may stand in the list twice.
        QList<int> jahre;
        if (art != QLatin1Char('G')) jahre << e.belegDatum.year();
        if (gegen) jahre << (e.gDatum.isValid() ? e.gDatum : QDate::currentDate()).year();
        j.sperren(jahre, art != QLatin1Char('G'));
        if (art != QLatin1Char('G')) {
            const WriteResult a = pruefeKonto(dm, e.konto, QStringLiteral("VKonto"));
            if (!a.ok()) return a;
        }
        // For D and U the counter account was copied from gegenKonto by pruefeEingabe, so e must
        // be the completed copy here and not the entry passed in.
        if (gegen) {
            const WriteResult f = pruefeKonto(dm, e.gKonto, QStringLiteral("GKonto"));
            if (!f.ok()) return f;
        }
        core::halt("buchen.kontenGeprueft");
        // An opening balance has neither tax nor counter-booking, so it goes straight to the
        // journal. Reading e.brutto without a test is allowed because teil1 has refused an entry
        // without it.
        if (art == QLatin1Char('A')) {
            Gebucht out = j.anfangsbestand(e.konto, e.belegDatum.year(), e.brutto->rounded(2), e.belegNr, e.text, e.betriebKz);
            if (out.ok()) tx.commit();
            return out;
        }
        if (art == QLatin1Char('G')) {
            // an invoice of the invoice run is settled by its payment, which keeps the invoice in step
            const auto p = dm.db().first(QStringLiteral("SELECT * FROM ") + j.tabelle() + QStringLiteral(" WHERE ReferenzNr=? AND BuchKZ='P'"),
                                         {e.referenzNr});
            // Without a P row there is nothing to test here, and the answer is left to
            // gegenbuchen.
            if (p) {
                const QString gesperrt = gegenbuchungGesperrt(dm, rechnungTabelle(dm), *p);
                if (!gesperrt.isEmpty()) return WriteResult::refused(gesperrt);
            }
            Gebucht out = j.gegenbuchen(gegenAus(e, e.referenzNr), k);
            if (out.ok()) tx.commit();
            return out;
        }

        // R, D, Z: the rows 2.1.x; D and Z settle them with their counter-booking in the same transaction
        const bool mitGegen = art != QLatin1Char('R');
        // Asked before the first row is written. A missing, zero or negative counter amount cannot
        // settle the item that would be booked just before it.
        if (mitGegen && !(e.gBetrag && *e.gBetrag > Decimal(0, 2)))
            return WriteResult::refused(QStringLiteral("Eine Direktbuchung braucht einen Betrag über 0,00."), QStringLiteral("Betrag"));
        Buchung b;
        // The item starts open with "N", for D and Z as well; settling it is the task of the
        // counter-booking that follows.
        const WriteResult v = vorgangsBuchung(dm, vorgangAus(dm, e, QStringLiteral("N")), k, b);
        if (!v.ok()) return v;
        // The posting must come first, because the counter-booking refers to the reference number
        // that only this result supplies.
        Gebucht out = j.buchen(b);
        if (!out.ok() || !mitGegen) {
            if (out.ok()) tx.commit();
            return out;
        }
        const Gebucht g = j.gegenbuchen(gegenAus(e, out.referenzNr), k);
        // Item and payment stand or fall together: leaving here without a commit gives up the item
        // booked above as well.
        if (!g.ok()) return g;
        // The caller gets the result of the item with the rows of both postings counted.
        out.zeilen += g.zeilen;
        tx.commit();
        return out;
    } catch (const db::DbError& err) {
        return WriteResult::failed(err);
    }
}

// ---- list -----------------------------------------------------------------------------------------------

const QStringList& sortierungen() {
    // The numbers in these texts are the values of ListenFilter::sortierung. Their order has to
    // match the list of ORDER BY texts in journalListe, entry by entry.
    static const QStringList s{QStringLiteral(" 1   Beleg-Datum "),    QStringLiteral(" 2   Buchungs-Datum "),
                               QStringLiteral(" 3   Änderungs-Datum"), QStringLiteral(" 4   Buchungs-Konto"),
                               QStringLiteral(" 5   Referenznummer "), QStringLiteral(" 6   Betrag")};
    return s;
}

// Builds the query of the journal list from the filter. The reference search, the kind and the
// open-items switch work together with either the full selection or the small date filter; when
// selektion is set, the small filter is ignored.
core::GridQuery journalListe(core::TDataModule01& dm, const QString& tabelle, const ListenFilter& f) {
    db::Conditions w(dm.db().dialect());
    w.compare(QStringLiteral("ReferenzNr"), QStringLiteral(">"), 0);
    const QString ref = f.refSuche.trimmed();
    if (!ref.isEmpty()) {
        // Matches the end of the number, so the user can type its last digits: "17" finds 20240017
        // but not 20240170. A text that is no number yields an empty list instead of an unfiltered
        // one.
        if (buchIstZahl(ref)) w.add(QStringLiteral("CAST(ReferenzNr AS VARCHAR(20)) LIKE ?"), {QStringLiteral("%") + ref});
        else w.nothing();
    }
    if (f.selektion) {
        // A day up to 01.01.1900 counts as not entered, just like an invalid one. Each end of the
        // range works alone.
        if (f.belegVon.isValid() && f.belegVon > QDate(1900, 1, 1)) w.days(QStringLiteral("BDat"), f.belegVon, {});
        if (f.belegBis.isValid() && f.belegBis > QDate(1900, 1, 1)) w.days(QStringLiteral("BDat"), {}, f.belegBis);
        const QString kv = f.kontoVon.trimmed(), kb = f.kontoBis.trimmed();
        // Two accounts give a range. The first alone means exactly this account, whereas the
        // second alone means everything up to it.
        if (!kv.isEmpty() && !kb.isEmpty())
            w.compare(QStringLiteral("VKonto"), QStringLiteral(">="), kv).compare(QStringLiteral("VKonto"), QStringLiteral("<="), kb);
        else if (!kv.isEmpty()) w.equals(QStringLiteral("VKonto"), kv);
        else if (!kb.isEmpty()) w.compare(QStringLiteral("VKonto"), QStringLiteral("<="), kb);
        if (f.betragVon) w.compare(QStringLiteral("Betrag"), QStringLiteral(">="), f.betragVon->toVariant());
        if (f.betragBis) w.compare(QStringLiteral("Betrag"), QStringLiteral("<="), f.betragBis->toVariant());
        if (!f.vorgang.trimmed().isEmpty()) w.containsStar(QStringLiteral("Vorgang"), f.vorgang.trimmed());
        // The same day is passed as start and end, so the list shows what was entered on that one
        // day.
        if (f.buchDatum.isValid() && f.buchDatum > QDate(1900, 1, 1)) w.days(QStringLiteral("BuchDat"), f.buchDatum, f.buchDatum);
    } else if (f.datumsFilter) {
        // In the small filter the day is a start: later vouchers stay in the list.
        if (f.belegDatum.isValid()) w.days(QStringLiteral("BDat"), f.belegDatum, {});
        if (!f.belegNr.trimmed().isEmpty()) w.contains(QStringLiteral("BelegNr"), f.belegNr.trimmed());
    }
    // Kind A shows the opening balances alone. Any other kind shows the rows whose BuchKZ begins
    // with P, which includes "PA". That limit is dropped when a selection by account is active, so
    // counter rows on that account are listed too.
    if (!f.art.isNull() && !f.art.isSpace()) {
        if (f.art.toUpper() == QLatin1Char('A')) w.equals(QStringLiteral("BuchKZ"), QStringLiteral("PA"));
        else if (!(f.selektion && (!f.kontoVon.trimmed().isEmpty() || !f.kontoBis.trimmed().isEmpty())))
            w.add(QStringLiteral("BuchKZ LIKE 'P%'"));
    }
    // a deleted item cannot be paid any more: it is not offered
    if (f.nurOffene) w.add(QStringLiteral("(ErlKz IS NULL OR (ErlKz<>'J' AND ErlKz<>'S'))")).isNull(QStringLiteral("LoeDat"));
    core::GridQuery q;
    q.sql = QStringLiteral("SELECT * FROM ") + tabelle + w.where();
    q.binds = w.binds();
    // Same order as sortierungen(): sortierung 4 reads index 3 and sorts by account.
    static const QStringList ordnung{QStringLiteral("BDat, ReferenzNr, JournalNr"),
                                     QStringLiteral("BuchDat, BDat, ReferenzNr, JournalNr"),
                                     QStringLiteral("AendDat, ReferenzNr, JournalNr"),
                                     QStringLiteral("VKonto, BDat, ReferenzNr, JournalNr"),
                                     QStringLiteral("ReferenzNr, JournalNr"),
                                     QStringLiteral("Betrag, ReferenzNr")};
    // A value outside 1 to 6 falls back to the voucher date, since value() returns its default for
    // a bad index. Without a selection the voucher date order is used regardless of sortierung.
    q.orderBy = f.selektion ? ordnung.value(f.sortierung - 1, ordnung.first()) : ordnung.first();
    q.tieBreak = QStringLiteral("SLfdNr");
    q.key = QStringLiteral("SLfdNr");
    return q;
}

// Splits the list at a day so that it can open there. This only makes sense when the voucher date
// is the leading sort column; for any other order, or without a valid day, an empty anchor is
// returned.
core::GridAnchor listenAnker(core::TDataModule01& dm, const core::GridQuery& q, const QDate& bis) {
    if (!bis.isValid() || !q.orderBy.startsWith(QStringLiteral("BDat"))) return {};
    // the rows up to that day come first in this order, the later ones follow
    db::Conditions vor(dm.db().dialect()), ab(dm.db().dialect());
    // The cut lies at the start of the following day, so rows of the day itself belong to the
    // first part even if they carry a time: for 31.03. the parts are "< 01.04." and ">= 01.04.".
    vor.compare(QStringLiteral("BDat"), QStringLiteral("<"), bis.addDays(1));
    ab.compare(QStringLiteral("BDat"), QStringLiteral(">="), bis.addDays(1));
    return {vor.text(), ab.text(), vor.binds(), ab.binds(), QStringLiteral("BDat")};
}

// Offers the accounts marked as usable. The first character decides what is searched: "12" looks
// in the account numbers, "Bank" in the names.
core::GridQuery kontenAuswahl(core::TDataModule01& dm, const QString& text) {
    db::Conditions w(dm.db().dialect());
    w.equals(QStringLiteral("Verwendung"), 1);
    const QString t = text.trimmed();
    const bool nummer = !t.isEmpty() && t.at(0).isDigit();
    if (nummer) w.contains(QStringLiteral("Konto"), t);
    else if (!t.isEmpty()) w.contains(QStringLiteral("KontoBez"), t);
    core::GridQuery q;
    q.sql = QStringLiteral("SELECT LfdNr, Konto, KontoBez FROM VAKO022") + w.where();
    q.binds = w.binds();
    // The list is sorted by the column that was searched; an empty search lists by account number.
    q.orderBy = nummer || t.isEmpty() ? QStringLiteral("Konto") : QStringLiteral("KontoBez");
    q.tieBreak = QStringLiteral("LfdNr");
    q.key = QStringLiteral("LfdNr");
    return q;
}

// ---- T-account ------------------------------------------------------------------------------------------

QString TKonto::saldoText() const {
    return storniert ? QStringLiteral("STORNIERT") : QStringLiteral("Saldo: ") + saldo.toGerman(2);
}

// Reads one transaction as a T-account. The P row names the balance account; if there is none, as
// with opening balances, the account chosen in the list takes its place. Two sums come out of it:
// offen with the sign of the journal, and saldo with the sign turned.
TKonto tKonto(core::TDataModule01& dm, const QString& tabelle, qint64 referenzNr, const QString& listenKonto) {
    TKonto t;
    using Zeile = TKonto::Zeile;
    db::Conditions w(dm.db().dialect());
    w.equals(QStringLiteral("ReferenzNr"), referenzNr);
    // the opening balances of a year share one number: only the listed account's
    if (referenzNr % kJahrBand == 0) w.equals(QStringLiteral("VKonto"), listenKonto.trimmed());
    // the columns by place: a transaction is read each time a row of the list is chosen
    enum { VKonto, GKonto, Betrag, BDat, BuchDat, JournalNr, ReferenzNr, LoeDat, BuchKZ, ErlKz };
    const db::Rows rows = dm.db().select(QStringLiteral("SELECT VKonto, GKonto, Betrag, BDat, BuchDat, JournalNr, ReferenzNr, LoeDat, "
                                                        "BuchKZ, ErlKz FROM ") +
                                             tabelle + w.where() + QStringLiteral(" ORDER BY JournalNr, SLfdNr"),
                                         w.binds());
    bool primaer = false;
    for (const db::Row& r : rows) {
        Zeile z;
        z.konto = r.str(VKonto).trimmed();
        // Only the exact mark "P" counts here; "PA" of an opening balance does not set the balance
        // account.
        if (r.str(BuchKZ).trimmed().compare(u"P", Qt::CaseInsensitive) == 0) {
            t.saldoKonto = z.konto;
            primaer = true;
        }
        z.gKonto = r.str(GKonto).trimmed();
        const Decimal b = r.decimal(Betrag, 2);
        // The sign of the stored amount chooses the side, and both sides are kept positive:
        // -119,00 becomes 119,00 in soll, 100,00 stays in haben.
        if (b < Decimal(0, 2)) z.soll = -b;
        else z.haben = b;
        z.belegDat = r.date(BDat);
        z.buchDat = r.dateTime(BuchDat);
        z.jnr = r.toLongLong(JournalNr);
        z.refNr = r.toLongLong(ReferenzNr);
        z.geloescht = !r.value(LoeDat).isNull();
        t.zeilen << z;
        // Adds up from the P row onwards, hence the order by JournalNr in the query. Deleted rows
        // are included here, unlike in the balance shown.
        if (primaer && z.konto == t.saldoKonto) t.offen += b;
    }
    if (!primaer) t.saldoKonto = listenKonto.trimmed();
    // The last row in journal order tells whether the transaction is cancelled.
    if (!rows.isEmpty()) t.storniert = rows.last().value(ErlKz).toString().trimmed().toUpper() == QStringLiteral("S");
    // the balance shown: every row of the transaction on the balance account, deleted ones left out
    Decimal summe(0, 2);
    // Runs after the loop because the balance account may become known only at a later row. With
    // -119,00 booked and 100,00 paid, the sum is -19,00 and the balance shown is 19,00.
    for (const Zeile& z : std::as_const(t.zeilen))
        if (z.konto == t.saldoKonto && !z.geloescht) summe += z.haben - z.soll;
    t.saldo = -summe;
    return t;
}

// ---- change, cancellation, deletion ---------------------------------------------------------------------

QList<AenderZeile> aenderZeilen(core::TDataModule01& dm, const QString& tabelle, qint64 referenzNr) {
    // Reads the rows in the form the change panel edits. aendern uses the same function for its
    // fresh read, so both sides are compared with equal rounding and trimming.
    QList<AenderZeile> out;
    for (const db::Row& r : dm.db().select(QStringLiteral("SELECT SLfdNr, BDat, BelegNr, ReferenzNr, JournalNr, Betrag, Vorgang, VKonto, "
                                                          "GKonto, Steuer, StKz FROM ") +
                                               tabelle + QStringLiteral(" WHERE ReferenzNr=? ORDER BY JournalNr, SLfdNr"),
                                           {referenzNr})) {
        AenderZeile z;
        z.sLfdNr = r.toLongLong(QStringLiteral("SLfdNr"));
        z.bDat = r.date(QStringLiteral("BDat"));
        z.belegNr = r.str(QStringLiteral("BelegNr"));
        z.vorgang = r.str(QStringLiteral("Vorgang"));
        z.vKonto = r.str(QStringLiteral("VKonto")).trimmed();
        z.gKonto = r.str(QStringLiteral("GKonto")).trimmed();
        z.betrag = Decimal::fromDb(r.value(QStringLiteral("Betrag")), 2);
        // NULL is kept apart from 0: an unset rate or key stays unset, so a row without tax is not
        // taken for a changed one.
        if (!r.isNull(QStringLiteral("Steuer"))) z.steuer = Decimal::fromDb(r.value(QStringLiteral("Steuer")), 2);
        if (!r.isNull(QStringLiteral("StKz"))) z.stKz = r.toInt(QStringLiteral("StKz"));
        out << z;
    }
    return out;
}

namespace {

// True when a value differs that the journal has booked. Voucher number and description are left
// out on purpose of the comparison, as a change to them alone does not need a new posting. Spaces
// around an account number do not count.
bool gebuchtGeaendert(const AenderZeile& a, const AenderZeile& b) {
    return a.bDat != b.bDat || a.vKonto.trimmed() != b.vKonto.trimmed() || a.gKonto.trimmed() != b.gKonto.trimmed() ||
           a.betrag != b.betrag || a.steuer != b.steuer || a.stKz != b.stKz;
}

// A field left as read takes what the row holds now; false when the user changed it and another workstation
// wrote a third value meanwhile.
template <class T>
bool wieGelesenOderGeaendert(T& neu, const T& gelesen, const T& jetzt) {
    // With 100 read and 100 in the field, a stored 120 is taken over. With 90 typed, a stored 100
    // or 90 is fine, but 120 is a conflict.
    if (neu == gelesen) {
        neu = jetzt;
        return true;
    }
    return jetzt == gelesen || jetzt == neu;
}

// Merges field by field and stops at the first conflict. z may then be partly merged already, so
// it must not be used after a false result.
bool zusammenfuehren(AenderZeile& z, const AenderZeile& gelesen, const AenderZeile& jetzt) {
    return wieGelesenOderGeaendert(z.bDat, gelesen.bDat, jetzt.bDat) && wieGelesenOderGeaendert(z.belegNr, gelesen.belegNr, jetzt.belegNr) &&
           wieGelesenOderGeaendert(z.vorgang, gelesen.vorgang, jetzt.vorgang) && wieGelesenOderGeaendert(z.vKonto, gelesen.vKonto, jetzt.vKonto) &&
           wieGelesenOderGeaendert(z.gKonto, gelesen.gKonto, jetzt.gKonto) && wieGelesenOderGeaendert(z.betrag, gelesen.betrag, jetzt.betrag) &&
           wieGelesenOderGeaendert(z.steuer, gelesen.steuer, jetzt.steuer) && wieGelesenOderGeaendert(z.stKz, gelesen.stKz, jetzt.stKz);
}

} // namespace

// Changes the rows of one reference number. eingabe is what the user wants, gelesen what the panel
// showed, and the rows read under the locks are what is valid now. If only texts differ they are
// rewritten in place; otherwise the original is cancelled and the changed rows are posted under a
// new entry. An opening balance takes its own way, because its number is shared by the accounts of
// the year.
Gebucht aendern(core::TDataModule01& dm, Journal& j, qint64 referenzNr, const QList<AenderZeile>& eingabe, const QList<AenderZeile>& gelesen) {
    try {
        db::Connection& c = dm.db();
        db::Transaction tx(c);
        // the locks before the rows (Journal::sperren): the numbers of the years the new rows and the
        // reversal rows (dated as the original) are written in, then the rows, read only after them
        QList<int> jahre;
        // Rows without a valid date are passed over here and refused further down, before anything
        // is written.
        for (const AenderZeile& z : eingabe)
            if (z.bDat.isValid()) jahre << z.bDat.year();
        if (const auto erste = c.first(QStringLiteral("SELECT BDat FROM ") + j.tabelle() +
                                           QStringLiteral(" WHERE ReferenzNr=? ORDER BY JournalNr, SLfdNr LIMIT 1"),
                                       {referenzNr}))
            jahre << erste->date(QStringLiteral("BDat")).year();
        j.sperren(jahre, true);
        // From here on the rows are read again; nothing read before the locks may decide about the
        // change.
        j.zeilenSperren(referenzNr);
        const db::Rows alt = c.select(QStringLiteral("SELECT * FROM ") + j.tabelle() +
                                          QStringLiteral(" WHERE ReferenzNr=? ORDER BY JournalNr, SLfdNr"),
                                      {referenzNr});
        QHash<qint64, db::Row> nachLfdNr;
        for (const db::Row& r : alt) nachLfdNr.insert(r.toLongLong(QStringLiteral("SLfdNr")), r);
        const QList<AenderZeile> vorher = aenderZeilen(dm, j.tabelle(), referenzNr);
        QHash<qint64, AenderZeile> vorherNach;
        for (const AenderZeile& z : vorher) vorherNach.insert(z.sLfdNr, z);
        // the rows as the panel read them decide what the user changed; the rest is what they hold now
        QList<AenderZeile> neu = eingabe;
        // A row without a counterpart in gelesen is not merged and counts as entered. Whether it
        // belongs to this reference number at all is tested in the next loop.
        for (AenderZeile& z : neu) {
            const auto g = std::find_if(gelesen.cbegin(), gelesen.cend(), [&](const AenderZeile& a) { return a.sLfdNr == z.sLfdNr; });
            if (g != gelesen.cend() && vorherNach.contains(z.sLfdNr) && !zusammenfuehren(z, *g, vorherNach.value(z.sLfdNr)))
                return WriteResult::refused(core::kInzwischenGeaendert.arg(QStringLiteral("Die Buchung %1").arg(referenzNr)));
        }

        // Two kinds of change are told apart: gebucht forces a new posting, text alone does not.
        bool gebucht = false, text = false;
        for (const AenderZeile& z : neu) {
            if (!nachLfdNr.contains(z.sLfdNr))
                return WriteResult::refused(QStringLiteral("Die Buchungszeile gehört nicht zur Referenz-Nr. %1.").arg(referenzNr));
            const db::Row& r = nachLfdNr.value(z.sLfdNr);
            // A closed period, a deletion or a cancellation blocks the whole change, even when the
            // row concerned was submitted without a difference.
            if (!r.isNull(QStringLiteral("Periodenabschl"))) return WriteResult::refused(kPeriodeAbgeschlossen);
            if (!r.isNull(QStringLiteral("LoeDat"))) return WriteResult::refused(QStringLiteral("Die Buchung %1 ist gelöscht.").arg(referenzNr));
            if (r.str(QStringLiteral("ErlKz")).trimmed().toUpper() == QStringLiteral("S"))
                return WriteResult::refused(QStringLiteral("Die Buchung %1 ist storniert und kann nicht mehr geändert werden.").arg(referenzNr));
            const AenderZeile& v = vorherNach[z.sLfdNr];
            if (gebuchtGeaendert(v, z)) gebucht = true;
            if (v.belegNr != z.belegNr || v.vorgang != z.vorgang) text = true;
            if (!z.bDat.isValid()) return WriteResult::refused(QStringLiteral("Das Beleg-Datum einer Zeile fehlt."), QStringLiteral("BDat"));
            if (zuGross(z.betrag))
                return WriteResult::refused(zuGrossText(QStringLiteral("Betrag")), QStringLiteral("Betrag"));
        }
        // After the merge nothing may be left to change, for instance when another workstation
        // already wrote the same values. Nothing has been written, so no commit is needed.
        if (!gebucht && !text) return WriteResult::saved(referenzNr);
        if (!gebucht) {
            QList<Journal::Beschreibung> texte;
            // only what the user changed: a text left alone keeps what the row holds (NULL or "" alike)
            for (const AenderZeile& z : neu) {
                const AenderZeile& v = vorherNach[z.sLfdNr];
                Journal::Beschreibung b{z.sLfdNr, {}, {}};
                if (v.belegNr != z.belegNr) b.belegNr = z.belegNr;
                if (v.vorgang != z.vorgang) b.vorgang = z.vorgang;
                if (b.belegNr || b.vorgang) texte << b;
            }
            // Only rows with at least one changed text are in the list, and in those only the
            // fields that changed are set.
            const WriteResult w = j.beschreiben(referenzNr, texte);
            if (!w.ok()) return w;
            tx.commit();
            Gebucht g = WriteResult::saved(referenzNr);
            g.referenzNr = referenzNr;
            return g;
        }

        // Reached only for booked changes, so a new description alone is not held up by the
        // invoice. At least one submitted row was found in alt by now, which is why alt.first()
        // below has a row to return.
        if (const WriteResult re = j.rechnungGesperrt(referenzNr, Journal::Eingriff::Aendern); !re.ok()) return re;
        // a booked amount, account, date or tax: the original stays, cancelled, and the changed rows post anew
        const db::Row& erste = alt.first();
        if (referenzNr % kJahrBand == 0) {
            // The other accounts of the year hang on the same number, so exactly one row may be
            // changed at a time.
            if (neu.size() != 1) return WriteResult::refused(QStringLiteral("Ein Anfangsbestand wird je Konto geändert."));
            const AenderZeile& z = neu.first();
            const QString konto = nachLfdNr.value(z.sLfdNr).str(QStringLiteral("VKonto")).trimmed();
            if (z.vKonto.trimmed() != konto)
                return WriteResult::refused(QStringLiteral("Das Konto eines Anfangsbestands kann nicht geändert werden."), QStringLiteral("VKonto"));
            // The account narrows the cancellation to this one balance. The date is 1 January of
            // the year contained in the number. Here the old balance is cancelled before the new
            // one is posted, and a refusal of either leaves both uncommitted.
            const Gebucht s = j.stornieren(referenzNr, QDate(referenzNr / kJahrBand, 1, 1), konto);
            if (!s.ok()) return s;
            // anfangsbestand expects the amount with the opposite sign of the row: a row with
            // -500,00 is passed on as 500,00.
            const Gebucht n = j.anfangsbestand(konto, int(referenzNr / kJahrBand), -z.betrag, z.belegNr, z.vorgang,
                                               nachLfdNr.value(z.sLfdNr).str(QStringLiteral("Betrieb")));
            if (!n.ok()) return n;
            tx.commit();
            return n;
        }
        // The panel may submit only some of the rows. The whole number is cancelled below, so the
        // rows not submitted have to be posted again as they are now.
        QHash<qint64, AenderZeile> neuNach;
        for (const AenderZeile& z : neu) neuNach.insert(z.sLfdNr, z);
        Buchung b;
        // The head of the new posting comes from the first row in journal order, in its changed
        // form if it was submitted.
        b.belegDatum = neuNach.value(erste.toLongLong(QStringLiteral("SLfdNr")), vorherNach.value(erste.toLongLong(QStringLiteral("SLfdNr")))).bDat;
        b.belegNr = neuNach.value(erste.toLongLong(QStringLiteral("SLfdNr")), vorherNach.value(erste.toLongLong(QStringLiteral("SLfdNr")))).belegNr;
        b.debKredName = erste.str(QStringLiteral("DebKredName"));
        b.debKredKto = erste.str(QStringLiteral("DebKredKto"));
        b.wkz = erste.str(QStringLiteral("WKz"));
        for (const db::Row& r : alt) {
            const qint64 id = r.toLongLong(QStringLiteral("SLfdNr"));
            const AenderZeile z = neuNach.value(id, vorherNach.value(id));
            Buchungszeile n;
            n.vKonto = z.vKonto.trimmed();
            n.gKonto = z.gKonto.trimmed();
            n.betrag = z.betrag;
            n.vorgang = z.vorgang;
            n.bDat = z.bDat;
            n.steuer = z.steuer;
            n.stKz = z.stKz;
            // What the panel does not edit is carried over from the stored row: marks, due date,
            // discount, Betrieb and Kostenstelle. A new column that has to survive a change must
            // be added here.
            n.buchKz = r.str(QStringLiteral("BuchKZ")).trimmed();
            n.erlKz = r.str(QStringLiteral("ErlKz")).trimmed();
            if (!r.isNull(QStringLiteral("Faellig"))) n.faellig = r.date(QStringLiteral("Faellig"));
            if (!r.isNull(QStringLiteral("Sconto"))) n.sconto = Decimal::fromDb(r.value(QStringLiteral("Sconto")), 2);
            n.betrieb = r.str(QStringLiteral("Betrieb"));
            n.kostenstelle = r.str(QStringLiteral("Kostenstelle"));
            b.zeilen << n;
        }
        // the settlement mark tells what the changed rows leave open on the open item's account: a settled
        // item whose amount grew is open again, a part-paid one whose amount now equals its payments settled
        for (Buchungszeile& p : b.zeilen) {
            if (p.buchKz != QStringLiteral("P")) continue;
            // Adds all rows on the item's account, the item itself included: -119,00 with a
            // payment of 119,00 gives 0 and "J"; raised to -130,00 it leaves -11,00 and "N".
            Decimal offen(0, 2);
            for (const Buchungszeile& z : std::as_const(b.zeilen))
                if (z.vKonto == p.vKonto) offen += z.betrag;
            p.erlKz = offen.isZero() ? QStringLiteral("J") : QStringLiteral("N");
        }
        // the new posting is checked first, so a refused change leaves the original as it was
        Gebucht n = j.buchen(b);
        if (!n.ok()) return n;
        // The reversal carries the voucher date of the original, whose year was locked above. If
        // it is refused, the new posting is given up with it.
        const Gebucht s = j.stornieren(referenzNr, erste.date(QStringLiteral("BDat")));
        if (!s.ok()) return s;
        tx.commit();
        return n;
    } catch (const db::DbError& err) {
        return WriteResult::failed(err);
    }
}

QString periodenText(const QString& stempel) {
    return QStringLiteral("Verarbeitungs-Hinweis:\r\n\r\nDer Periodenabschluss für den Buchungsvorgang wurde am >") + stempel +
           QStringLiteral("< durchgeführt");
}

namespace {
// Common text of the two questions below; wort describes the entry and ende names the action.
QString buchFrage(const QDate& d, const QString& nr, qint64 ref, const QString& wort, const QString& ende) {
    return QStringLiteral("ACHTUNG ACHTUNG:\r\n\r\nSoll der ") + wort + QStringLiteral(" Geschäftsvorfall: \r\n Belegdatum: ") +
           buchDatumText(d) + QStringLiteral("\r\n BelegNr:    ") + nr + QStringLiteral("\r\n ReferenzNr: ") + QString::number(ref) +
           QStringLiteral("\r\n\r\n") + ende;
}
} // namespace

QString stornoFrage(const QDate& d, const QString& nr, qint64 ref) {
    return buchFrage(d, nr, ref, QStringLiteral("ausgewählte"), QStringLiteral("wirklich STORNIERT werden?"));
}

QString loeschFrageBuchung(const QDate& d, const QString& nr, qint64 ref) {
    return buchFrage(d, nr, ref, QStringLiteral("selektierte"), QStringLiteral("ENDGÜLTIG GELÖSCHT WERDEN?"));
}

WriteResult loeschenErlaubt(core::TDataModule01& dm, Journal& j, qint64 referenzNr, const QDate& heute) {
    try {
        // Only the latest number of the current year may go. Since the year forms the upper part,
        // an entry of an earlier year is blocked as soon as the current year has a number. An
        // equal number passes, as it is the entry itself.
        const qint64 hoechste = core::peekHighestNumber(dm.db(), core::series::referenzNr, {heute.year()}, j.tabelle());
        if (hoechste > referenzNr)
            return WriteResult::refused(QStringLiteral(
                "Verarbeitungs-Hinweis:\r\n\r\nEs wurden nach dem angewählten Satz bereits weitere Buchungen erfasst.\r\n"
                "Das Löschen dieses Satzes kann nicht mehr durchgeführt werden!\r\n\r\nBitte führen Sie eine Korrekturbuchung durch!"));
        // Being the latest entry is not enough: the invoice behind it may still forbid the
        // deletion.
        return j.rechnungGesperrt(referenzNr, Journal::Eingriff::Loeschen);
    } catch (const db::DbError& err) {
        return WriteResult::failed(err);
    }
}

// ---- counter-booking ------------------------------------------------------------------------------------

ZahlVorschlag zahlungsVorschlag(const Decimal& offen, bool forderung, const std::optional<Decimal>& sconto, const QDate& faellig,
                                const QDate& heute) {
    ZahlVorschlag z;
    // Receivables are open with a negative sign and are turned, so the payment is proposed as a
    // positive amount.
    const Decimal basis = (forderung ? -offen : offen).rounded(2);
    z.zahlung = basis;
    // The due day itself still grants the discount. With 119,00 open and 2 percent, 119,00 * 98 /
    // 100 gives a payment of 116,62 and a rest of 2,38. The rest is a difference, so both add up
    // to the open amount.
    if (sconto && !sconto->isZero() && faellig.isValid() && heute <= faellig) {
        z.skonto = true;
        z.zahlung = (basis * (kBuchHundert - *sconto)).divided(kBuchHundert, 2);
        z.rest = basis - z.zahlung;
    }
    return z;
}

// Without an active database name the table is addressed plainly, in the connection's own
// database; otherwise it is qualified with that name.
QString rechnungTabelle(core::TDataModule01& dm) {
    const QString db = dm.GlAktDBName.trimmed();
    return db.isEmpty() ? QStringLiteral("VAKO062") : db::Resolver(dm.db()).inDatabase(db, QStringLiteral("VAKO062"));
}

// An empty result allows the counter-booking. Later tests overwrite earlier ones, so an outgoing
// invoice outranks "cancelled", and that outranks "settled".
QString gegenbuchungGesperrt(core::TDataModule01& dm, const QString& rechnungTabelle, const db::Row& primaer) {
    QString m;
    const QString erl = primaer.str(QStringLiteral("ErlKz")).trimmed().toUpper();
    if (erl == QStringLiteral("J")) m = QStringLiteral("Der Vorgang ist bereits erledigt!");
    if (erl == QStringLiteral("S")) m = QStringLiteral("Der Vorgang wurde STORNIERT!");
    try {
        if (dm.db().first(QStringLiteral("SELECT ReferenzNr FROM ") + rechnungTabelle + QStringLiteral(" WHERE ReferenzNr=?"),
                          {primaer.toLongLong(QStringLiteral("ReferenzNr"))}))
            m = kAusgangsRechnung;
    } catch (const db::DbError&) {
        // counts as none, as the form always did
    }
    return m;
}

// ---- vouchers -------------------------------------------------------------------------------------------

namespace {
// A row on the receivables account belongs to an outgoing invoice; this decides between the
// folders ReAus and ReEin.
bool aufForderung(const db::Row& z, const QString& forderungsKonto) {
    return z.str(QStringLiteral("VKonto")).trimmed() == forderungsKonto.trimmed();
}
// The year's folder below the invoice folder ("ReAus\\2024"); the invoice folder is often a Windows path
// ("C:\\jymgmbh\\Daten\\Rechnungen").
QString jahrUnterordner(const db::Row& z, bool aus) {
    return (aus ? QStringLiteral("ReAus\\") : QStringLiteral("ReEin\\")) + QString::number(z.date(QStringLiteral("BDat")).year());
}
// The path as the user set it up, for messages. File access goes through jahrOrdner or the open
// folder instead.
QString jahrOrdnerText(const QString& rechDir, const db::Row& z, bool aus) { return rechDir + QLatin1Char('\\') + jahrUnterordner(z, aus); }
// Native; empty when the invoice folder lies on a drive that does not exist.
QString jahrOrdner(const QString& rechDir, const db::Row& z, bool aus) {
    return rechDir.isEmpty() ? QString() : platform::mapPath(jahrOrdnerText(rechDir, z, aus));
}
// An empty folder must stay empty: QDir treats an empty path as the current directory, and the
// voucher would be looked for there.
QString imOrdner(const QString& ordner, const QString& name) { return ordner.isEmpty() ? QString() : QDir(ordner).filePath(name); }

// A voucher's name is made from stored texts: it must be a plain name of its year's folder, else it names
// nothing ("" with `fehler` naming the field it came from).
QString geprueft(const QString& name, const QString& herkunft, QString* fehler) {
    return platform::pruefeDateiName(name, herkunft, fehler, QStringLiteral("FEHLER:\r\n\r\n")) ? name : QString();
}
} // namespace

namespace {
// ReferenzNr and voucher date name the voucher; the opening balances of a year share their number, so
// theirs carries the account too and no two vouchers get one name.
QString belegName(const db::Row& z, QString* fehler) {
    // Number 20240017 of 15.03.2024 becomes "20240017_240315.pdf".
    const qint64 ref = z.toLongLong(QStringLiteral("ReferenzNr"));
    QString n = QString::number(ref) + QLatin1Char('_') + z.date(QStringLiteral("BDat")).toString(QStringLiteral("yyMMdd"));
    if (ref % kJahrBand == 0) n += QLatin1Char('_') + z.str(QStringLiteral("VKonto")).trimmed();
    return geprueft(n + QStringLiteral(".pdf"), QStringLiteral("dem Vorgangskonto (Spalte \"Vorg-Kto\" der Buchung)"), fehler);
}
} // namespace

namespace {
// Where a row's voucher lies: its year's folder below the invoice folder and its name ("" when the name
// made from the row's texts is none, with `fehler`).
struct BelegOrt {
    bool aus = false;
    QString name;
};
// Outgoing invoices have the name given by the invoice run, everything else the name from
// belegName. fehler may be null when the caller does not need the reason.
BelegOrt belegOrt(const core::TDataModule01& dm, const db::Row& z, const QString& forderungsKonto, QString* fehler) {
    if (aufForderung(z, forderungsKonto)) {
        // named as the invoice run names it in the database whose journal this is
        const QString datenbank = dm.GlAktDBName.isEmpty() ? dm.DBName : dm.GlAktDBName;
        // The customer number is read from text; one that is no number enters the name as 0.
        return {true,
                geprueft(rechnungsName(datenbank, z.str(QStringLiteral("BelegNr")).trimmed(), z.str(QStringLiteral("DebKredKto")).trimmed().toInt()) +
                             QStringLiteral(".pdf"),
                         QStringLiteral("der Beleg-Nummer (Feld \"Beleg-Nummer\" der Buchung)"), fehler)};
    }
    return {false, belegName(z, fehler)};
}
} // namespace

// Gives the full path without testing whether the file exists. It is empty when the name was
// refused or the invoice folder cannot be mapped.
QString belegDatei(const core::TDataModule01& dm, const QString& rechDir, const db::Row& z, const QString& forderungsKonto,
                   QString* fehler) {
    const BelegOrt o = belegOrt(dm, z, forderungsKonto, fehler);
    return o.name.isEmpty() ? QString() : imOrdner(jahrOrdner(rechDir, z, o.aus), o.name);
}

// Opens the voucher through the folder rather than by the path from belegDatei. A refused name
// simply gives false, as no reason is collected.
bool belegZeigen(const core::TDataModule01& dm, const QString& rechDir, const db::Row& z, const QString& forderungsKonto) {
    const BelegOrt o = belegOrt(dm, z, forderungsKonto, nullptr);
    return !o.name.isEmpty() && core::zeigeImOrdner(platform::OffenerOrdner::oeffnen(rechDir, jahrUnterordner(z, o.aus)), o.name,
                                                    QStringLiteral("der Beleg-Nummer (Feld \"Beleg-Nummer\" der Buchung)"));
}

// Uses belegName for outgoing invoices too, while the folder still follows the account. The result
// can therefore differ from belegDatei for the same row.
QString eigenbelegDatei(const QString& rechDir, const db::Row& z, const QString& forderungsKonto, QString* fehler) {
    const QString name = belegName(z, fehler);
    return name.isEmpty() ? QString() : imOrdner(jahrOrdner(rechDir, z, aufForderung(z, forderungsKonto)), name);
}

BelegBetraege belegBetraege(const db::Row& z) {
    BelegBetraege b;
    b.brutto = Decimal::fromDb(z.value(QStringLiteral("Betrag")), 2);
    // Steuer on the row is the rate in percent, not an amount. Without one, net equals gross. The
    // parts keep the sign of the row, so -119,00 at 19 gives -100,00 and -19,00.
    b.satz = z.isNull(QStringLiteral("Steuer")) ? Decimal(0, 2) : Decimal::fromDb(z.value(QStringLiteral("Steuer")), 2);
    const auto [n, s] = nettoUndSteuer(b.brutto, b.satz);
    b.netto = n;
    b.steuer = s;
    return b;
}

// Lays out the whole voucher in the title band with fixed positions, so a longer section means
// moving everything below it and checking the band height of 150.
void eigenbelegReport(report::Report& r, core::TDataModule01& dm, const db::Row& z) {
    const BelegBetraege b = belegBetraege(z);
    const QString logo = dm.logoFile();
    // The logo is left out when the file does not exist and for one particular database, whatever
    // the case of its name.
    const bool mitLogo = QFileInfo::exists(logo) && dm.DBName.compare(QStringLiteral("Verein_001"), Qt::CaseInsensitive) != 0;
    r.setMargins(QMarginsF(6.35, 6.35, 6.35, 6.35));
    report::Band& t = r.title();
    t.height(150);
    t.text({0, 0, 120, 10}, QStringLiteral("Buchungs-Beleg")).bold().size(18);
    // The picture is fetched during layout, after this function has returned, so the path is
    // captured by value.
    if (mitLogo) t.pictureFile({150, 0, 45, 25}, [logo](const report::Context&) { return logo; });
    t.text({0, 14, 120, 5}, dm.FName).bold();
    t.text({0, 19, 120, 5}, dm.FStrasse);
    t.text({0, 24, 120, 5}, dm.FPLZ + QLatin1Char(' ') + dm.FOrt);
    t.box({0, 34, 0, 62});
    t.text({3, 36, 80, 6}, QStringLiteral("Vorgangsdaten:")).bold().size(11);
    auto zeile = [&t](qreal y, const QString& caption, const QString& wert) {
        t.text({3, y, 40, 5}, caption);
        t.text({45, y, 140, 5}, wert);
    };
    zeile(44, QStringLiteral("Beleg-Datum:"), buchDatumText(z.date(QStringLiteral("BDat"))));
    zeile(50, QStringLiteral("Beleg-Nr:"), z.str(QStringLiteral("BelegNr")));
    zeile(56, QStringLiteral("Referenz-Nr.:"), QString::number(z.toLongLong(QStringLiteral("ReferenzNr"))));
    t.text({3, 62, 40, 5}, QStringLiteral("Vorgang:"));
    t.text({45, 62, 140, 30}, z.str(QStringLiteral("Vorgang")));
    t.box({0, 100, 0, 28});
    // The amounts are right-aligned in a column from 45 to 85, the same span as the line drawn
    // above the gross. The element is returned so that the last one can be set in bold.
    auto betrag = [&t](qreal y, const QString& caption, const QString& wert) -> report::Element& {
        t.text({3, y, 40, 5}, caption);
        return t.text({45, y, 40, 5}, wert).align(Qt::AlignRight | Qt::AlignTop).singleLine();
    };
    betrag(103, QStringLiteral("Netto-Betrag;"), b.netto.toGerman(2));
    betrag(109, QStringLiteral("MWSt:"), b.steuer.toGerman(2));
    t.text({88, 109, 30, 5}, b.satz.toGerman(2) + QStringLiteral("%"));
    t.line({45, 115.5, 85, 115.5});
    betrag(117, QStringLiteral("Brutto-Betrag:"), b.brutto.toGerman(2)).bold();
    t.text({3, 134, 40, 5}, QStringLiteral("Beleg erstellt:"));
    t.text({45, 134, 40, 5}, buchDatumText(QDate::currentDate()));
}

// Creates the voucher as a PDF in the year's folder. The steps go from name over folder to
// content, so a refused name leaves no folder behind. datei is set only after the file was
// written; on failure it keeps its old value.
WriteResult eigenbelegSpeichern(core::TDataModule01& dm, const QString& rechDir, const db::Row& z, const QString& forderungsKonto,
                                QString* datei) {
    QString fehler;
    const QString name = belegName(z, &fehler);
    if (name.isEmpty()) return WriteResult::refused(fehler + QStringLiteral("\r\nDer Beleg kann nicht erstellt werden."));
    // the year's folder made below the invoice folder as set up, none of its parts a link; the file written
    // through the folders held open
    const bool aus = aufForderung(z, forderungsKonto);
    // The name joined on here has passed geprueft, so it adds no further folder to the path.
    const platform::DateiImOrdner ziel = platform::dateiImOrdner(rechDir, jahrUnterordner(z, aus) + QLatin1Char('\\') + name, true);
    if (!ziel.ok())
        return WriteResult::failed(QStringLiteral("FEHLER:\r\n\r\nDas Verzeichnis:\r\n> ") + core::anzeigePfad(jahrOrdnerText(rechDir, z, aus)) +
                                   QStringLiteral("< \r\nKann nicht angelegt werden!\r\nDer Beleg kann nicht erstellt werden.\r\n") + ziel.fehler);
    report::Report r;
    r.setTitle(name).setAuthor(QStringLiteral("quorvik"));
    eigenbelegReport(r, dm, z);
    // The values are already placed in the title band; the report is still given the one row it is
    // about.
    r.setRows(db::Rows{z});
    // fehler is reused for the reason given by the writer; it is appended to the message with the
    // path.
    if (!report::writePdf(report::layout(r), ziel, &fehler))
        return WriteResult::failed(QStringLiteral("FEHLER:\r\n\r\nDer Beleg ") + ziel.pfad + QStringLiteral(" kann nicht geschrieben werden.\r\n") + fehler);
    if (datei) *datei = ziel.pfad;
    return WriteResult::saved(z.toLongLong(QStringLiteral("ReferenzNr")));
}

} // namespace accounting
