/*
 * Turns journal rows into the figures of the bookkeeping lists: totals per account, VAT
 * pre-return, cash-basis statement, account sheets and open items. The list queries take their
 * filters from db::Conditions and hand its binds over in the order the placeholders stand in the
 * SQL, while the journal name goes into the text itself as the table name. A second query against
 * VAKO022 then labels the accounts found. ustVoranmeldung reads no journal: it needs the finished
 * result of summenSalden. Amounts keep the journal's sign, debit negative and credit positive,
 * unless a list turns them round.
 */
#include "accounting/BuchListen.h"

#include "accounting/BuchPar.h"
#include "accounting/Journal.h"
#include "core/DataModule.h"
#include "db/Conditions.h"
#include "db/Connection.h"

#include <QHash>
#include <QSet>

namespace accounting {

using platform::Decimal;

namespace {

// Steers both listenCent and listenSumme: the engine that decides how a sum is written in SQL must
// also decide how it is read back.
bool listenPg(core::TDataModule01& dm) { return dm.db().engine() == db::Engine::PostgreSQL; }

// An amount column summed exactly: SQLite adds whole cents, PostgreSQL adds numeric.
QString listenCent(core::TDataModule01& dm, const QString& expr) {
    // ROUND has to come before the cast, which cuts off decimals: 0.29*100 is 28.999... in
    // floating point and would become 28 instead of 29 cents.
    return listenPg(dm) ? expr : QStringLiteral("CAST(ROUND((") + expr + QStringLiteral(")*100) AS INTEGER)");
}

// The counterpart of listenCent: on SQLite a sum of 1234 is whole cents and becomes 12.34. A NULL
// sum there counts as zero.
Decimal listenSumme(core::TDataModule01& dm, const QVariant& v) {
    if (listenPg(dm)) return Decimal::fromDb(v, 2);
    return Decimal(v.isNull() ? 0 : v.toLongLong(), 2);
}

// Accepts a date, a date with time, or text. Of text only the first ten characters count, so
// "2024-03-31 00:00:00" gives 31 March 2024; text that is no ISO date gives an invalid QDate.
QDate listenTag(const QVariant& v) {
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
    if (v.typeId() == QMetaType::QDate) return v.toDate();
    const QString s = v.toString();
    return QDate::fromString(s.left(10), Qt::ISODate);
}

// Rows that count: not deleted, not cancelled.
void gueltig(db::Conditions& w) {
    w.isNull(QStringLiteral("LoeDat"));
    // The NULL test is needed because NULL<>'S' is not true in SQL: without it every row with an
    // empty ErlKz would drop out of the lists.
    w.add(QStringLiteral("(ErlKz IS NULL OR ErlKz<>'S')"));
}

// The filter shared by the totals list and the account sheets. Accounts compare as text, so an
// upper limit of "1400" leaves out "14001", which sorts after it.
void bereich(db::Conditions& w, const ListenBereich& f) {
    w.days(QStringLiteral("BDat"), f.von, f.bis);
    if (f.finanz) w.add(finanzBedingung(f.finanz));
    if (!f.kontoVon.trimmed().isEmpty()) w.compare(QStringLiteral("VKonto"), QStringLiteral(">="), f.kontoVon.trimmed());
    if (!f.kontoBis.trimmed().isEmpty()) w.compare(QStringLiteral("VKonto"), QStringLiteral("<="), f.kontoBis.trimmed());
}

// An opening-balance row names its own account with "A" as counter account.
const QString kKeinAnfangsbestand = QStringLiteral("(GKonto IS NULL OR GKonto<>VKonto || 'A')");

// `da` tells an account found in the chart from the default value that QHash::value returns for an
// unknown one; art 0 or an empty label alone would not show the difference.
struct KontoInfo {
    QString bez;
    int art = 0;
    bool nk = false;
    bool da = false;
};

// Fetches all accounts of a list in one query. The keys are trimmed, so callers must look up with
// trimmed numbers; no accounts means no query.
QHash<QString, KontoInfo> kontoInfos(core::TDataModule01& dm, const QStringList& konten) {
    QHash<QString, KontoInfo> out;
    if (konten.isEmpty()) return out;
    db::Conditions w(dm.db().dialect());
    w.in(QStringLiteral("Konto"), QVariantList(konten.begin(), konten.end()));
    for (const db::Row& r : dm.db().select(QStringLiteral("SELECT Konto, KontoBez, KtoArt, NK FROM VAKO022") + w.where(), w.binds()))
        out.insert(r.str(QStringLiteral("Konto")).trimmed(),
                   KontoInfo{r.str(QStringLiteral("KontoBez")), r.toInt(QStringLiteral("KtoArt")), r.toInt(QStringLiteral("NK")) == 1, true});
    return out;
}

// Every result is three characters wide, the unknown kinds included, so the label after it starts
// at the same position.
QString artKuerzel(int art) {
    switch (art) {
    case 1: return QStringLiteral("BA ");
    case 2: return QStringLiteral("BP ");
    case 3: return QStringLiteral("EA ");
    case 4: return QStringLiteral("EE ");
    default: return QStringLiteral("-- ");
    }
}

// An account as a whole number: its first four characters; -1 when they are not a number.
int kontoZahl(const QString& konto) {
    bool ok = false;
    // A longer account number falls together with its first four digits: "84001" gives 8400.
    const int n = konto.trimmed().left(4).toInt(&ok);
    return ok ? n : -1;
}

// One journal row of an account sheet.
BlattZeile blattZeile(const db::Row& r) {
    // Serves kontenblaetter and offenePosten, so both queries must select every column read here.
    // `fortgesetzt` and `offen` keep their defaults until the caller sets them.
    BlattZeile z;
    z.bDat = listenTag(r.value(QStringLiteral("BDat")));
    z.belegNr = r.str(QStringLiteral("BelegNr"));
    z.vKonto = r.str(QStringLiteral("VKonto")).trimmed();
    z.gKonto = r.str(QStringLiteral("GKonto")).trimmed();
    z.vorgang = r.str(QStringLiteral("Vorgang"));
    z.referenzNr = r.toLongLong(QStringLiteral("ReferenzNr"));
    z.journalNr = r.toLongLong(QStringLiteral("JournalNr"));
    z.betrag = Decimal::fromDb(r.value(QStringLiteral("Betrag")), 2);
    return z;
}

// The sheet of the row's account (rows come sorted by account: a new account starts a new sheet), with the
// row's amount added to its debit or credit.
Kontenblatt& blattFuer(QList<Kontenblatt>& blaetter, QStringList& konten, const BlattZeile& z) {
    // Only the last sheet is compared, so rows not sorted by VKonto would give one account several
    // sheets. The row itself is not appended here; the caller does that, at once, because the
    // returned reference may dangle after the next sheet is added.
    if (blaetter.isEmpty() || blaetter.last().konto != z.vKonto) {
        Kontenblatt b;
        b.konto = z.vKonto;
        blaetter << b;
        konten << z.vKonto;
    }
    Kontenblatt& b = blaetter.last();
    if (z.betrag < Decimal(0, 2)) b.soll += z.betrag;
    else b.haben += z.betrag;
    return b;
}

} // namespace

QString finanzBedingung(int finanz) {
    // Text comparison takes longer numbers along: "12005" lies between '1000' and '1300' and
    // counts as a cash or bank account.
    if (finanz == 1) return QStringLiteral("VKonto>='1000' AND VKonto<'1300'");
    // The parentheses keep the OR together when this condition is joined to others by AND.
    if (finanz == 2) return QStringLiteral("(VKonto<'1000' OR VKonto>='1300')");
    return {};
}

// The database groups and adds, one row per account; labels and grand totals follow in a second
// pass, once the accounts to look up are known.
SummenListe summenSalden(core::TDataModule01& dm, const QString& journal, const ListenBereich& f) {
    db::Conditions w(dm.db().dialect());
    bereich(w, f);
    gueltig(w);
    // an account with only its opening balance in the period is listed with zeros; planned with its dates
    // on each call: a month and a year of the journal want different plans
    const QString sql = QStringLiteral("SELECT ") + QLatin1String(db::kPlanPerCall) + QStringLiteral("VKonto, SUM(CASE WHEN Betrag<0 AND ") + kKeinAnfangsbestand + QStringLiteral(" THEN ") +
                        listenCent(dm, QStringLiteral("Betrag")) + QStringLiteral(" ELSE 0 END) AS Soll, SUM(CASE WHEN Betrag>0 AND ") +
                        kKeinAnfangsbestand + QStringLiteral(" THEN ") + listenCent(dm, QStringLiteral("Betrag")) +
                        QStringLiteral(" ELSE 0 END) AS Haben FROM ") + journal + w.where() +
                        QStringLiteral(" GROUP BY VKonto ORDER BY VKonto");
    SummenListe out;
    QStringList konten;
    for (const db::Row& r : dm.db().select(sql, w.binds())) {
        KontoSumme k;
        k.konto = r.str(QStringLiteral("VKonto")).trimmed();
        k.soll = listenSumme(dm, r.value(QStringLiteral("Soll")));
        k.haben = listenSumme(dm, r.value(QStringLiteral("Haben")));
        out.konten << k;
        konten << k.konto;
    }
    const QHash<QString, KontoInfo> infos = kontoInfos(dm, konten);
    for (KontoSumme& k : out.konten) {
        const KontoInfo i = infos.value(k.konto);
        k.ktoArt = i.art;
        k.nebenkosten = i.nk;
        k.bezeichnung = i.da ? artKuerzel(i.art) + i.bez : QStringLiteral("--> Konto nicht angelegt");
        k.kontoBez = i.bez;
        // The grand totals are added from the lines themselves, so they agree with what is listed.
        out.soll += k.soll;
        out.haben += k.haben;
    }
    return out;
}

Decimal SummenListe::nebenkosten() const {
    Decimal s(0, 2);
    for (const KontoSumme& k : konten)
        if (k.nebenkosten) s += k.saldo();
    return s;
}

// Starts from the tax-free sales and adds each rate's base, that is, sales after discounts.
Decimal UStVoranmeldung::gesamtUmsatz() const {
    Decimal s = steuerfrei;
    for (const UStSatz& u : saetze) s += u.basis();
    return s;
}

// Adds the taxes already rounded per rate, so the total matches the single lines; taxing the total
// base anew could differ by a cent.
Decimal UStVoranmeldung::gesamtSteuer() const {
    Decimal s(0, 2);
    for (const UStSatz& u : saetze) s += u.steuer;
    return s;
}

Decimal UStVoranmeldung::gesamtVorsteuer() const {
    Decimal s(0, 2);
    for (const UStSatz& u : saetze) s += u.vorsteuer;
    return s;
}

// A rate that is not in the list yields a shared record of zeros, so callers need no check.
// Otherwise the reference points into `saetze` and lives no longer than that list.
const UStSatz& UStVoranmeldung::satz(int prozent) const {
    static const UStSatz leer;
    for (const UStSatz& u : saetze)
        if (u.prozent == prozent) return u;
    return leer;
}

// Builds a map from account number to rate and pot first, then sends each balance of the totals
// list to at most one pot. Accounts outside the map are passed over.
UStVoranmeldung ustVoranmeldung(const SummenListe& liste, const StandardKonten& k) {
    enum Topf { Umsatz, Skonti, Vorsteuer };
    // account number -> (rate, pot); rate 0 is the tax-free sales
    QHash<int, std::pair<int, Topf>> zuordnung;
    auto param = [&](const char* name, int satz, Topf t) {
        const int n = kontoZahl(k.wert(QString::fromLatin1(name)));
        // The first entry for a number wins, so the order of the calls below sets the priority. -1
        // must stay out: kontoZahl returns it for every non-numeric account, and all of those
        // would then land in this pot.
        if (n >= 0 && !zuordnung.contains(n)) zuordnung.insert(n, {satz, t});
    };
    auto fest = [&](std::initializer_list<int> nummern, int satz, Topf t) {
        for (int n : nummern)
            if (!zuordnung.contains(n)) zuordnung.insert(n, {satz, t});
    };
    param("KontoVorg19", 19, Umsatz);
    param("KontoGewSkonti19", 19, Skonti);
    param("KontoVSt19", 19, Vorsteuer);
    param("KontoVorg7", 7, Umsatz);
    param("KontoGewSkonti7", 7, Skonti);
    param("KontoVSt7", 7, Vorsteuer);
    param("KontoVorg16", 16, Umsatz);
    param("KontoGewSkonti16", 16, Skonti);
    param("KontoVSt16", 16, Vorsteuer);
    param("KontoVorg5", 5, Umsatz);
    param("KontoGewSkonti5", 5, Skonti);
    param("KontoVSt5", 5, Vorsteuer);
    // the invoice run books tax-free revenue to KontoVorg0: it is tax-free sales as 8565 is
    param("KontoVorg0", 0, Umsatz);
    param("KontoGewSkonti0", 0, Skonti);
    // The fixed numbers must follow all param() calls; placed earlier they would take accounts
    // that a standard account assigns to another rate or pot.
    fest({8209, 8561, 8562}, 19, Umsatz);
    fest({8739}, 19, Skonti);
    fest({1579}, 19, Vorsteuer);
    fest({8207}, 7, Umsatz);
    fest({8737}, 7, Skonti);
    fest({1577}, 7, Vorsteuer);
    fest({8206}, 16, Umsatz);
    fest({8736}, 16, Skonti);
    fest({1576}, 16, Vorsteuer);
    fest({8205}, 5, Umsatz);
    fest({8735}, 5, Skonti);
    fest({1575}, 5, Vorsteuer);
    fest({8565}, 0, Umsatz);

    UStVoranmeldung out;
    for (int p : {7, 19, 5, 16}) {
        UStSatz u;
        u.prozent = p;
        out.saetze << u;
    }
    for (const KontoSumme& s : liste.konten) {
        const auto it = zuordnung.constFind(kontoZahl(s.konto));
        if (it == zuordnung.constEnd()) continue;
        const auto [satz, topf] = *it;
        // For rate 0 the pot does not matter: a tax-free discount has a debit balance, so adding
        // it already lowers the tax-free sales.
        if (satz == 0) {
            out.steuerfrei += s.saldo();
            continue;
        }
        for (UStSatz& u : out.saetze) {
            if (u.prozent != satz) continue;
            if (topf == Umsatz) u.umsatz += s.saldo();
            else if (topf == Skonti) u.skonti -= s.saldo();   // a discount granted is a debit
            else u.vorsteuer += s.saldo();
        }
    }
    // Runs after all balances are in, so rounding happens once per rate. Sales of 1000.00 and a
    // discount balance of -20.00, held as 20.00, give a base of 980.00 and at 19 % a tax of
    // 186.20.
    for (UStSatz& u : out.saetze) u.steuer = (u.basis() * Decimal::fromInt(u.prozent)).divided(Decimal::fromInt(100), 2);
    return out;
}

// The inner query finds the transactions with a cash or bank row in the period; the outer one adds
// up their rows on other accounts, whatever date those rows carry. Of `f` only the two dates are
// used.
EuerListe einnahmenUeberschuss(core::TDataModule01& dm, const QString& journal, const ListenBereich& f) {
    db::Conditions innen(dm.db().dialect());
    innen.days(QStringLiteral("BDat"), f.von, f.bis);
    innen.add(QStringLiteral("VKonto>='1000' AND VKonto<'1300'"));
    gueltig(innen);
    db::Conditions w(dm.db().dialect());
    gueltig(w);
    w.add(kKeinAnfangsbestand);
    w.add(QStringLiteral("VKonto<>'1400' AND VKonto<>'1600' AND (VKonto<'1000' OR VKonto>'1299')"));
    // The inner binds go first because the subquery's placeholders come before the outer
    // conditions in the SQL text.
    QVariantList binds = innen.binds();
    binds += w.binds();
    const QString sql = QStringLiteral("SELECT ") + QLatin1String(db::kPlanPerCall) + QStringLiteral("VKonto, SUM(") +
                        listenCent(dm, QStringLiteral("Betrag")) + QStringLiteral(") AS KtoSu FROM ") +
                        journal + QStringLiteral(" WHERE ReferenzNr IN (SELECT ReferenzNr FROM ") + journal + innen.where() +
                        QStringLiteral(")") + w.andText() + QStringLiteral(" GROUP BY VKonto ORDER BY VKonto");
    EuerListe out;
    QStringList konten;
    for (const db::Row& r : dm.db().select(sql, binds)) {
        EuerZeile z;
        z.konto = r.str(QStringLiteral("VKonto")).trimmed();
        const Decimal saldo = listenSumme(dm, r.value(QStringLiteral("KtoSu")));
        // The sign picks the column: 50.00 is income, -50.00 becomes an expense of 50.00. A zero
        // balance leaves both columns at zero.
        if (saldo > Decimal(0, 2)) z.einnahmen = saldo;
        else z.ausgaben = -saldo;
        out.einnahmen += z.einnahmen;
        out.ausgaben += z.ausgaben;
        out.zeilen << z;
        konten << z.konto;
    }
    const QHash<QString, KontoInfo> infos = kontoInfos(dm, konten);
    for (EuerZeile& z : out.zeilen) {
        const KontoInfo i = infos.value(z.konto);
        z.bezeichnung = i.da ? artKuerzel(i.art) + i.bez : QStringLiteral("--> Konto nicht angelegt");
    }
    return out;
}

QString BlattZeile::referenzText() const {
    const QString s = QString::number(referenzNr);
    // The remainder by kJahrBand drops the year, and a remainder of 42 prints as "000042". Numbers
    // under ten digits are printed unchanged.
    return s.size() < 10 ? s : QString::number(referenzNr % kJahrBand).rightJustified(6, QLatin1Char('0'));
}

// Reads the rows in account order into sheets, then completes them with up to three more queries:
// the last journal number per transaction, the opening balances and the labels.
QList<Kontenblatt> kontenblaetter(core::TDataModule01& dm, const QString& journal, const ListenBereich& f) {
    db::Conditions w(dm.db().dialect());
    bereich(w, f);
    gueltig(w);
    // Opening rows are kept off the sheet because their amount appears separately as
    // `anfangsbestand`; listed here, they would also enter debit or credit.
    w.add(kKeinAnfangsbestand);
    QList<Kontenblatt> out;
    QStringList konten;
    QSet<qint64> refs;
    for (const db::Row& r : dm.db().select(QStringLiteral("SELECT ") + QLatin1String(db::kPlanPerCall) +
                                               QStringLiteral("ReferenzNr, JournalNr, BDat, BelegNr, VKonto, GKonto, Vorgang, Betrag FROM ") +
                                               journal + w.where() + QStringLiteral(" ORDER BY VKonto, BDat, JournalNr, SLfdNr"),
                                           w.binds())) {
        BlattZeile z = blattZeile(r);
        Kontenblatt& b = blattFuer(out, konten, z);
        refs.insert(z.referenzNr);
        b.zeilen << z;
    }
    // a transaction whose last row lies after the listed year goes on in a later year
    if (f.bis.isValid() && !refs.isEmpty()) {
        db::Conditions r(dm.db().dialect());
        r.in(QStringLiteral("ReferenzNr"), QVariantList(refs.begin(), refs.end()));
        QSet<qint64> weiter;
        // JournalNr leads with the year, so dividing by kJahrBand gives the year of the last row.
        // With a period ending in March 2024, a last row in 2025 marks the transaction, one in May
        // 2024 does not.
        for (const db::Row& row : dm.db().select(QStringLiteral("SELECT ReferenzNr, MAX(JournalNr) AS Letzte FROM ") + journal + r.where() +
                                                     QStringLiteral(" GROUP BY ReferenzNr"),
                                                 r.binds()))
            if (row.toLongLong(QStringLiteral("Letzte")) / kJahrBand > f.bis.year()) weiter.insert(row.toLongLong(QStringLiteral("ReferenzNr")));
        for (Kontenblatt& b : out)
            for (BlattZeile& z : b.zeilen) z.fortgesetzt = weiter.contains(z.referenzNr);
    }
    // opening balances of the year of the first day, as the journal signs them
    if (!out.isEmpty()) {
        // With an open start the year comes from the first row of the first sheet. That row
        // exists, since a sheet is only created for a row that is then appended.
        const int jahr = (f.von.isValid() ? f.von : out.first().zeilen.first().bDat).year();
        db::Conditions a(dm.db().dialect());
        // Opening balances carry the year times kJahrBand as their ReferenzNr, with nothing added,
        // so one equality finds those of the year. The product is formed in 64 bits to avoid an
        // int overflow.
        a.equals(QStringLiteral("ReferenzNr"), qint64(jahr) * kJahrBand);
        a.in(QStringLiteral("VKonto"), QVariantList(konten.begin(), konten.end()));
        gueltig(a);
        QHash<QString, Decimal> ab;
        for (const db::Row& row : dm.db().select(QStringLiteral("SELECT VKonto, SUM(") + listenCent(dm, QStringLiteral("Betrag")) +
                                                     QStringLiteral(") AS AB FROM ") + journal + a.where() + QStringLiteral(" GROUP BY VKonto"),
                                                 a.binds()))
            ab.insert(row.str(QStringLiteral("VKonto")).trimmed(), listenSumme(dm, row.value(QStringLiteral("AB"))));
        const QHash<QString, KontoInfo> infos = kontoInfos(dm, konten);
        for (Kontenblatt& b : out) {
            // An account without an opening row starts at zero.
            b.anfangsbestand = ab.value(b.konto, Decimal(0, 2));
            const KontoInfo i = infos.value(b.konto);
            b.bezeichnung = i.da ? artKuerzel(i.art) + i.bez : QString();
        }
    }
    return out;
}

// Each primary row carries a subquery that totals its transaction up to the month's end. A
// receivable of -119.00 with 50.00 paid by then shows -69.00 as open; a payment booked later does
// not reduce it.
QList<Kontenblatt> offenePosten(core::TDataModule01& dm, const QString& journal, int jahr, int monat) {
    // Going through the first of the next month copes with any month length: February 2024 leads
    // to 1 March and back to the 29th.
    const QDate ende = QDate(jahr, monat, 1).addMonths(1).addDays(-1);
    db::Conditions innen(dm.db().dialect());
    innen.add(QStringLiteral("b.ReferenzNr=a.ReferenzNr AND b.VKonto IN ('1400','1401','1600','1601')"));
    innen.days(QStringLiteral("b.BDat"), {}, ende);
    // The rule of gueltig() is written out here and below because both sides read the same table
    // and each column needs its alias.
    innen.isNull(QStringLiteral("b.LoeDat"));
    innen.add(QStringLiteral("(b.ErlKz IS NULL OR b.ErlKz<>'S')"));
    db::Conditions w(dm.db().dialect());
    // Limits the transaction numbers to five years: for 2024, from the start of 2020 up to but not
    // including 2025.
    w.compare(QStringLiteral("a.ReferenzNr"), QStringLiteral(">="), qint64(jahr - 4) * kJahrBand);
    w.compare(QStringLiteral("a.ReferenzNr"), QStringLiteral("<"), qint64(jahr + 1) * kJahrBand);
    w.add(QStringLiteral("a.VKonto IN ('1400','1600') AND a.BuchKZ='P'"));
    w.days(QStringLiteral("a.BDat"), QDate(jahr - 4, 1, 1), ende);
    w.isNull(QStringLiteral("a.LoeDat"));
    w.add(QStringLiteral("(a.ErlKz IS NULL OR a.ErlKz<>'S')"));
    // The subquery stands in the SELECT list, ahead of the outer WHERE, so its binds must come
    // first.
    QVariantList binds = innen.binds();
    binds += w.binds();
    const QString sql = QStringLiteral("SELECT a.BDat, a.BelegNr, a.VKonto, a.GKonto, a.Vorgang, a.ReferenzNr, a.JournalNr, a.Betrag, (SELECT SUM(") +
                        listenCent(dm, QStringLiteral("b.Betrag")) + QStringLiteral(") FROM ") + journal + QStringLiteral(" b") + innen.where() +
                        QStringLiteral(") AS Offen FROM ") + journal + QStringLiteral(" a") + w.where() +
                        QStringLiteral(" ORDER BY a.VKonto, a.ReferenzNr, a.JournalNr");
    QList<Kontenblatt> out;
    QStringList konten;
    for (const db::Row& r : dm.db().select(sql, binds)) {
        const Decimal offen = listenSumme(dm, r.value(QStringLiteral("Offen")));
        // Settled items are skipped before blattFuer is called, so they enter no sum and an
        // account with nothing open gets no sheet.
        if (offen.isZero()) continue;
        BlattZeile z = blattZeile(r);
        z.offen = offen;
        Kontenblatt& b = blattFuer(out, konten, z);
        b.offen += offen;
        b.zeilen << z;
    }
    const QHash<QString, KontoInfo> infos = kontoInfos(dm, konten);
    for (Kontenblatt& b : out) {
        const KontoInfo i = infos.value(b.konto);
        b.bezeichnung = i.da ? artKuerzel(i.art) + i.bez : QString();
    }
    return out;
}

// "14" finds the accounts beginning with 14, sorted by number; "bank" searches the labels and
// sorts by them. Empty text lists the whole chart by number.
QList<std::pair<QString, QString>> kontenSuche(core::TDataModule01& dm, const QString& text) {
    const QString t = text.trimmed();
    db::Conditions w(dm.db().dialect());
    // Leaves out chart rows whose number is empty or NULL.
    w.add(QStringLiteral("Konto>''"));
    const bool nummer = !t.isEmpty() && t.at(0).isDigit();
    if (nummer) w.startsWith(QStringLiteral("Konto"), t);
    else if (!t.isEmpty()) w.contains(QStringLiteral("KontoBez"), t);
    QList<std::pair<QString, QString>> out;
    try {
        for (const db::Row& r : dm.db().select(QStringLiteral("SELECT Konto, KontoBez FROM VAKO022") + w.where() +
                                                   (nummer || t.isEmpty() ? QStringLiteral(" ORDER BY Konto") : QStringLiteral(" ORDER BY KontoBez")),
                                               w.binds()))
            out.append({r.str(QStringLiteral("Konto")).trimmed(), r.str(QStringLiteral("KontoBez"))});
    } catch (const db::DbError&) {
        out.clear();
    }
    return out;
}

// An unknown account and a failed query both give an empty label, so a caller cannot tell them
// apart. Blank input returns without a query.
QString kontoBezeichnung(core::TDataModule01& dm, const QString& konto) {
    if (konto.trimmed().isEmpty()) return {};
    try {
        const auto row = dm.db().first(QStringLiteral("SELECT KontoBez FROM VAKO022 WHERE Konto=?"), {konto.trimmed()});
        return row ? row->str(QStringLiteral("KontoBez")) : QString();
    } catch (const db::DbError&) {
        return {};
    }
}

} // namespace accounting
