#include "accounting/Zahlung.h"

#include "accounting/BuchPar.h"
#include "accounting/Journal.h"
#include "accounting/Rechnung.h"
#include "core/DataModule.h"
#include "core/DokumentAblage.h"
#include "core/Eingabe.h"
#include "core/FeldWert.h"
#include "core/Haltepunkt.h"
#include "core/Record.h"
#include "core/RowUpdate.h"
#include "db/Conditions.h"
#include "db/Connection.h"
#include "platform/DateiImOrdner.h"
#include "platform/DateiName.h"

#include <QHash>
#include <algorithm>

using core::Record;
using core::WriteResult;
using platform::Decimal;

namespace accounting {

const QString kKontoFordVorjahr = QStringLiteral("1401");

QString erlKz(ReZustand z) {
    switch (z) {
    case ReZustand::Erledigt: return QStringLiteral("J");
    case ReZustand::Mahnsperre: return QStringLiteral("M");
    case ReZustand::Storniert: return QStringLiteral("S");
    default: return QStringLiteral("N");
    }
}

QString reStatus(ReZustand z) {
    switch (z) {
    case ReZustand::Erledigt: return QStringLiteral("bezahlt");
    case ReZustand::Mahnsperre: return QStringLiteral("MahnSperre");
    case ReZustand::Storniert: return QStringLiteral("STORNO");
    default: return QStringLiteral("offen");
    }
}

ReZustand zustandVon(const QString& erlKz) {
    const QString kz = erlKz.trimmed().toUpper();
    if (kz == QStringLiteral("J") || kz == QStringLiteral("E")) return ReZustand::Erledigt;
    if (kz == QStringLiteral("M")) return ReZustand::Mahnsperre;
    if (kz == QStringLiteral("S")) return ReZustand::Storniert;
    return ReZustand::Offen;
}

core::GelesenerSatz geleseneRechnung(const db::Row& zeile) {
    const bool gutschrift = Decimal::fromDb(zeile.value(QStringLiteral("ReBetrag")), 2) < Decimal(0, 2);
    return {Record::fromRow(zeile), (gutschrift ? QStringLiteral("Die Gutschrift ") : QStringLiteral("Die Rechnung ")) +
                                        zeile.str(QStringLiteral("ReJahr")).trimmed() + zeile.str(QStringLiteral("ReNr")).trimmed()};
}

QList<SlotAnteil> aufSlotsVerteilen(const Decimal& betrag, const Decimal& reBetrag, const std::array<Decimal, 5>& mwstBetrag,
                                    const std::array<Decimal, 5>& mwstSatz) {
    const Decimal hundert = Decimal::fromInt(100);
    std::array<Decimal, 5> brutto{};
    Decimal summe(0, 2);
    for (int s = 1; s <= 4; ++s) {
        brutto[s] = Decimal(0, 2);
        if (mwstSatz[s] > Decimal(0, 2) && !mwstBetrag[s].isZero())
            brutto[s] = (mwstBetrag[s] + mwstBetrag[s].mulDiv(hundert, mwstSatz[s], 2)).rounded(2);
        summe = summe + brutto[s];
    }
    brutto[0] = reBetrag - summe;
    if (brutto[0] < Decimal(0, 2)) brutto[0] = Decimal(0, 2);
    summe = summe + brutto[0];
    QList<SlotAnteil> out;
    if (!(summe > Decimal(0, 2))) {
        out.append({0, Decimal(0, 2), betrag, Decimal(0, 2)});
        return out;
    }
    int letzter = -1;
    for (int s = 0; s <= 4; ++s)
        if (brutto[s] > Decimal(0, 2)) letzter = s;
    Decimal rest = betrag;
    for (int s = 0; s <= 4; ++s) {
        if (!(brutto[s] > Decimal(0, 2))) continue;
        // the last slot takes what the rounding of the others left, so the shares add up exactly
        const Decimal anteil = s == letzter ? rest : betrag.mulDiv(brutto[s], summe, 2);
        rest = rest - anteil;
        const Decimal satz = s == 0 ? Decimal(0, 2) : mwstSatz[s];
        const Decimal steuer = s == 0 ? Decimal(0, 2) : anteil.mulDiv(satz, satz + hundert, 2);
        out.append({s, satz, anteil - steuer, steuer});
    }
    return out;
}

int zahlungsRichtung(const Decimal& reBetrag) { return reBetrag < Decimal(0, 2) ? -1 : 1; }

namespace {

// The account of an invoice's receivable as its own transaction's primary row names it; none while that
// transaction is cancelled or deleted (or missing).
std::optional<QString> forderungsKonto(const db::Row* primaer) {
    if (!primaer || !primaer->isNull(QStringLiteral("LoeDat")) ||
        primaer->str(QStringLiteral("ErlKz")).trimmed().toUpper() == QStringLiteral("S"))
        return std::nullopt;
    return primaer->str(QStringLiteral("VKonto")).trimmed();
}

// Open is what the journal still holds on the invoice's receivable: payments, discounts and VAT
// corrections all count. The received total alone leaves a discount out, which would be paid, discounted
// or cancelled a second time. Only while the invoice's own transaction is cancelled or deleted (no
// `konto`) is it the amount less the received total. Positive for a credit note too. `saldo` gives the
// transaction's balance on an account.
template <class Saldo>
Decimal offenNach(const Decimal& reBetrag, const Decimal& gesEingang, const std::optional<QString>& konto, const QString& ford,
                  const Saldo& saldo) {
    const Decimal vz = Decimal::fromInt(zahlungsRichtung(reBetrag));
    if (!konto) return vz * (reBetrag - gesEingang);
    QStringList fKonten{ford, kKontoFordVorjahr, *konto};
    fKonten.removeDuplicates();
    Decimal s(0, 2);
    for (const QString& f : std::as_const(fKonten))
        if (!f.isEmpty()) s += saldo(f);
    return -vz * s;
}

Decimal offenAufRechnung(core::TDataModule01& dm, const db::Row& re, const QString& ford, bool* buchungenWeg) {
    const qint64 ref = re.toLongLong(QStringLiteral("ReferenzNr"));
    const auto primaer = dm.db().first(QStringLiteral("SELECT VKonto, ErlKz, LoeDat FROM VAKO065 WHERE ReferenzNr=? AND BuchKZ='P'"), {ref});
    const std::optional<QString> konto = forderungsKonto(primaer ? &*primaer : nullptr);
    if (buchungenWeg) *buchungenWeg = !konto;
    const Journal rj(dm, QStringLiteral("VAKO065"));
    return offenNach(Decimal::fromDb(re.value(QStringLiteral("ReBetrag")), 2), Decimal::fromDb(re.value(QStringLiteral("GesEingang")), 2),
                     konto, ford, [&](const QString& f) { return rj.saldoReferenz(ref, f); });
}

// The invoices of VAKO062 that `w` selects, each with what is open on it by the rule above: one read of
// the invoices and one of their journal rows, whatever their number.
RechnungsSumme rechnungsSumme(core::TDataModule01& dm, const db::Conditions& w, const QString& ford) {
    db::Connection& c = dm.db();
    struct Transaktion {
        std::optional<db::Row> primaer;
        // by VKonto as stored, as saldoReferenz compares it: a few accounts each, so a list (a hash per
        // invoice cost more to build and free than the rest of the sum)
        QList<std::pair<QString, Decimal>> saldo;
        Decimal auf(const QString& konto) const {
            Decimal s(0, 2);
            for (const auto& [k, b] : saldo)
                if (k == konto) s += b;
            return s;
        }
    };
    QHash<qint64, Transaktion> journal;
    enum { Ref, VKonto, Betrag, BuchKZ };   // the columns as selected, for every row
    for (const db::Row& z : c.select(QStringLiteral("SELECT ReferenzNr, VKonto, Betrag, BuchKZ, ErlKz, LoeDat FROM VAKO065 "
                                                    "WHERE ReferenzNr IN (SELECT ReferenzNr FROM VAKO062") +
                                         w.where() + QLatin1Char(')'),
                                     w.binds())) {
        Transaktion& t = journal[z.toLongLong(Ref)];
        if (!t.primaer && z.str(BuchKZ) == QStringLiteral("P")) t.primaer = z;
        const QString konto = z.str(VKonto);
        const Decimal b = z.decimal(Betrag, 2);
        auto it = std::find_if(t.saldo.begin(), t.saldo.end(), [&](const auto& e) { return e.first == konto; });
        if (it == t.saldo.end()) t.saldo.append({konto, b});
        else it->second += b;
    }
    RechnungsSumme out;
    const Transaktion keine;
    enum { ReBetrag, GesEingang, ReferenzNr };
    for (const db::Row& re : c.select(QStringLiteral("SELECT ReBetrag, GesEingang, ReferenzNr FROM VAKO062") + w.where(), w.binds())) {
        const Decimal reBetrag = re.decimal(ReBetrag, 2);
        const auto gefunden = journal.constFind(re.toLongLong(ReferenzNr));
        const Transaktion& t = gefunden == journal.cend() ? keine : *gefunden;
        const Decimal offen = offenNach(reBetrag, re.decimal(GesEingang, 2), forderungsKonto(t.primaer ? &*t.primaer : nullptr), ford,
                                        [&](const QString& f) { return t.auf(f); });
        out.betrag += reBetrag;
        // what the customer owes: the open part of a credit note counts against it
        out.offen += Decimal::fromInt(zahlungsRichtung(reBetrag)) * offen;
    }
    return out;
}

} // namespace

Decimal offenerBetrag(core::TDataModule01& dm, qint64 rechnung, const StandardKonten& k) {
    const auto re = dm.db().first(QStringLiteral("SELECT ReBetrag, GesEingang, ReferenzNr FROM VAKO062 WHERE LfdNr=?"), {rechnung});
    return re ? offenAufRechnung(dm, *re, k.wert(QStringLiteral("KontoFord")), nullptr) : Decimal(0, 2);
}

Decimal offeneSummeJahr(core::TDataModule01& dm, int jahr, const StandardKonten& k) {
    db::Conditions w(dm.db().dialect());
    w.add(QStringLiteral("((ErlKz<>'J' AND ErlKz<>'S') OR ErlKz IS NULL)")).equals(QStringLiteral("ReJahr"), jahr);
    return rechnungsSumme(dm, w, k.wert(QStringLiteral("KontoFord"))).offen;
}

RechnungsSumme kundenUmsatz(core::TDataModule01& dm, int lfdNr001, int jahr, const StandardKonten& k) {
    db::Conditions w(dm.db().dialect());
    w.equals(QStringLiteral("LfdNr_VAKO001"), lfdNr001).add(QStringLiteral("(ErlKz<>'S' OR ErlKz IS NULL)"));
    if (jahr) w.equals(QStringLiteral("ReJahr"), jahr);
    return rechnungsSumme(dm, w, k.wert(QStringLiteral("KontoFord")));
}

namespace {
platform::OffenerOrdner rechnungsArchiv(const core::TDataModule01& dm, int jahr) {
    return platform::OffenerOrdner::oeffnen(dm.paths.sRechDir, QStringLiteral("ReAus\\%1").arg(jahr));
}
} // namespace

QString archivierteRechnung(const core::TDataModule01& dm, int jahr, const QString& nr, int lfdNr001, QString* fehler) {
    if (fehler) fehler->clear();
    const platform::OffenerOrdner ordner = rechnungsArchiv(dm, jahr);
    for (const QString& db : {QStringLiteral("VAKO_001"), QString()}) {
        const QString name = rechnungsName(db, jahr, nr, lfdNr001) + QStringLiteral(".pdf");
        if (!platform::pruefeDateiName(name, QStringLiteral("der Rechnungs-Nr. (Feld \"ReNr\")"), fehler)) return {};
        if (ordner.art(name) == platform::OffenerOrdner::Art::Datei) return name;
    }
    return {};
}

bool rechnungZeigen(const core::TDataModule01& dm, int jahr, const QString& name, const QString& fehlt) {
    return core::zeigeImOrdner(rechnungsArchiv(dm, jahr), name, QStringLiteral("der Rechnungs-Nr. (Feld \"ReNr\")"), fehlt);
}

ZahlungGebucht zahlungBuchen(core::TDataModule01& dm, const Zahlungseingang& z, const StandardKonten& k) {
    if (z.rechnung <= 0) return WriteResult::refused(QStringLiteral("Bitte wählen Sie zuerst eine Rechnung aus!"), QStringLiteral("ReNr"));
    if (z.betrag && *z.betrag < Decimal(0, 2))
        return WriteResult::refused(QStringLiteral("Der Eingangsbetrag darf nicht negativ sein!"), QStringLiteral("Betrag"));
    if (z.betrag)
        if (const QString f = core::nachkommaFehler(QStringLiteral("Betrag"), *z.betrag); !f.isEmpty())
            return WriteResult::refused(f, QStringLiteral("Betrag"));
    const std::pair<QString, QDate> tage[] = {{QStringLiteral("Datum"), z.datum}, {QStringLiteral("Mahnstufe 1"), z.mahnDat[0]},
                                              {QStringLiteral("Mahnstufe 2"), z.mahnDat[1]}, {QStringLiteral("Mahnstufe 3"), z.mahnDat[2]},
                                              {QStringLiteral("n. Fälligkeit"), z.naechstFaellig}};
    for (const auto& [feld, tag] : tage)
        if (const QString f = core::datumFehler(feld, tag); !f.isEmpty()) return WriteResult::refused(f, feld);
    const QString ford = k.wert(QStringLiteral("KontoFord"));
    if (ford.isEmpty()) return WriteResult::refused(kontoFehltText(QStringLiteral("KontoFord")));
    const QDate datum = z.datum.isValid() ? z.datum : QDate::currentDate();
    ZahlungGebucht out;
    const WriteResult r = core::guardWrite([&]() -> WriteResult {
        db::Connection& c = dm.db();
        db::Transaction tx(c);
        // the journal's locks before any row (Journal::sperren); the invoices' own journal, whatever unit is active
        Journal j(dm, QStringLiteral("VAKO065"));
        j.sperren({datum.year()}, false);
        // the row stays locked until the commit, so two payments saved at once both count
        const auto re = c.first(QStringLiteral("SELECT * FROM VAKO062 WHERE LfdNr=?") + c.dialect().forUpdate(), {z.rechnung});
        if (!re) return WriteResult::refused(QStringLiteral("Die Rechnung ist nicht mehr vorhanden."));
        const QString nummer = re->str(QStringLiteral("ReJahr")).trimmed() + re->str(QStringLiteral("ReNr")).trimmed();
        if (re->str(QStringLiteral("ErlKz")).trimmed().toUpper() == QStringLiteral("S"))
            return WriteResult::refused(QStringLiteral("ACHTUNG:\r\n\r\nDie Rechnung ist STORNIERT!"));
        const Decimal reBetrag = Decimal::fromDb(re->value(QStringLiteral("ReBetrag")), 2);
        const Decimal bisher = Decimal::fromDb(re->value(QStringLiteral("GesEingang")), 2);
        const qint64 ref = re->toLongLong(QStringLiteral("ReferenzNr"));
        const bool storno = z.zustand == ReZustand::Storniert;
        // a credit note is refunded as an invoice is paid, every amount mirrored
        const Decimal vz = Decimal::fromInt(zahlungsRichtung(reBetrag));
        const QString beleg = vz < Decimal(0, 2) ? QStringLiteral("Gutschrift") : QStringLiteral("Rechnung");
        const Decimal betrag = storno || !z.betrag ? Decimal(0, 2) : z.betrag->rounded(2);   // exact: checked above

        bool buchungenWeg = false;
        const Decimal offen = offenAufRechnung(dm, *re, ford, &buchungenWeg);
        // the invoice's own transaction cancelled or deleted in the journal: nothing may be booked onto
        // it any more; cancelling the invoice then only makes the invoice follow its postings
        if (buchungenWeg && !storno)
            return WriteResult::refused(QStringLiteral("ACHTUNG:\r\n\r\nDie Buchungen der Rechnung ") + nummer +
                                        QStringLiteral(" (Referenz-Nr. %1) sind storniert oder gelöscht!\r\n"
                                                       "Auf die Rechnung kann nichts mehr gebucht werden, sie kann nur noch storniert werden.")
                                            .arg(ref));
        const Decimal rest = offen - betrag;   // what is left open after this payment
        if (!buchungenWeg && !reBetrag.isZero() && !(offen > Decimal(0, 2)) && (!betrag.isZero() || z.skonto || storno))
            return WriteResult::refused(
                QStringLiteral("ACHTUNG:\r\n\r\nDie %1 %2 ist bereits erledigt: auf ihr ist nichts mehr offen.\r\n").arg(beleg, nummer) +
                    (storno ? QStringLiteral("Sie kann nicht mehr storniert werden, ihre Beträge sind bereits ausgeglichen.\r\n"
                                             "Bitte erstellen Sie eine Gutschrift.")
                            : QStringLiteral("Eine weitere Zahlung oder ein weiteres Skonto wird nicht gebucht.")),
                storno ? QStringLiteral("Status") : QStringLiteral("Betrag"));
        if (!storno && rest < Decimal(0, 2))
            return WriteResult::refused(QStringLiteral("Der eingegebene Eingangsbetrag ist größer als der offene Betrag (%1)!").arg(offen.toGerman(2)),
                                        QStringLiteral("Betrag"));
        ReZustand zustand = z.zustand;
        if (!storno && (offen < Decimal(1, 2) || rest.isZero())) zustand = ReZustand::Erledigt;
        if (!storno && z.skonto && rest > Decimal(0, 2)) zustand = ReZustand::Erledigt;
        // settled means nothing is open: a rest neither paid nor discounted keeps the invoice open
        if (zustand == ReZustand::Erledigt && rest > Decimal(0, 2) && !z.skonto)
            return WriteResult::refused(QStringLiteral("ACHTUNG:\r\n\r\nDie %1 %2 kann nicht auf Erledigt gesetzt werden: "
                                                       "nach diesem Eingang sind noch %3 offen.\r\n"
                                                       "Bitte buchen Sie die Differenz als Skonto oder lassen Sie die %1 offen.")
                                            .arg(beleg, nummer, rest.toGerman(2)),
                                        QStringLiteral("Status"));

        Record set;
        if (!storno) {
            if (!betrag.isZero()) {
                const QDate erst = re->value(QStringLiteral("ErstEinDat")).toDate();
                if (!erst.isValid() || erst <= QDate(2000, 1, 1)) set.set(QStringLiteral("ErstEinDat"), datum);
                set.set(QStringLiteral("LetztEinDat"), datum);
            }
            // what was received so far stays as stored (NULL too) while nothing is received now
            if (!betrag.isZero()) set.set(QStringLiteral("GesEingang"), (bisher + vz * betrag).toVariant());
        }
        // What the window shows and the user may change goes as updateGelesen saves it: a field left as
        // read keeps what the row holds now (a dunning letter or a dunning block booked meanwhile), one
        // changed to another value than another workstation wrote meanwhile refuses the save.
        Record fenster{{QStringLiteral("LfdNr"), z.rechnung}};
        for (int i = 0; i < 3; ++i)
            fenster.set(QStringLiteral("MahnDat%1").arg(i + 1), z.mahnDat[i].isValid() ? QVariant(z.mahnDat[i]) : QVariant());
        if (storno) set.set(QStringLiteral("NaechstFaellig"), QVariant());
        else fenster.set(QStringLiteral("NaechstFaellig"), z.naechstFaellig.isValid() ? QVariant(z.naechstFaellig) : QVariant());
        if (zustand == ReZustand::Offen || zustand == ReZustand::Mahnsperre) {
            // the user's choice; "N", "" and NULL show alike as open
            const auto wieGezeigt = [&](const QVariant&) { return zustandVon(z.gelesen.werte.str(QStringLiteral("ErlKz"))) == zustand; };
            fenster.set(QStringLiteral("ErlKz"), core::wieGelesen(z.gelesen, QStringLiteral("ErlKz"), erlKz(zustand), wieGezeigt));
            fenster.set(QStringLiteral("ReStatus"), core::wieGelesen(z.gelesen, QStringLiteral("ReStatus"), reStatus(zustand), wieGezeigt));
        } else {
            // settled or cancelled by what the journal holds now
            set.set(QStringLiteral("ErlKz"), erlKz(zustand));
            set.set(QStringLiteral("ReStatus"), reStatus(zustand));
        }
        core::wieGelesenLassen(fenster, z.gelesen, z.wieBeimLesen);
        core::GelesenerSatz satz = z.gelesen;
        if (const WriteResult w = core::updateGelesen(c, QStringLiteral("VAKO062"), fenster, satz); !w.ok()) return w;
        const auto danach = c.first(QStringLiteral("SELECT MahnDat1, MahnDat2, MahnDat3 FROM VAKO062 WHERE LfdNr=?"), {z.rechnung});
        if (!danach) return WriteResult::refused(QStringLiteral("Die Rechnung ist nicht mehr vorhanden."));
        int mahnKz = 0;
        bool mahnDatGeaendert = false;
        for (int i = 0; i < 3; ++i) {
            const QDate tag = danach->date(i);
            if (tag.isValid()) mahnKz = i + 1;
            if (tag != re->date(QStringLiteral("MahnDat%1").arg(i + 1))) mahnDatGeaendert = true;
        }
        // the level follows the dates stored; left alone while this save wrote none
        if (mahnDatGeaendert) set.set(QStringLiteral("MahnKz"), mahnKz ? QVariant(QString::number(mahnKz)) : QVariant());
        set.set(QStringLiteral("AendKenn"), dm.GlNKz);
        set.set(QStringLiteral("AendDat"), QDateTime::currentDateTime());
        core::updateWhere(c, QStringLiteral("VAKO062"), set, QStringLiteral(" WHERE LfdNr=?"), {z.rechnung});

        const bool vorjahr = re->toInt(QStringLiteral("ReJahr")) < datum.year();
        const QString fKonto = vorjahr ? kKontoFordVorjahr : ford;
        const QString text = vorjahr ? QStringLiteral("Eingang VorjahresRe. ") : QStringLiteral("Eingang auf Rechnung ");
        Buchung b;
        b.belegDatum = datum;
        b.belegNr = nummer;
        // the customer as the window shows it; read from the invoice when the caller has none
        QString kdNr = z.kdNr.trimmed(), name = z.name;
        if (kdNr.isEmpty() || name.isEmpty()) {
            const int kunde = re->toInt(QStringLiteral("LfdNr_VAKO001"));
            const auto k = c.first(QStringLiteral("SELECT KdNr, SuchName FROM VAKO001 WHERE LfdNr=?"), {kunde});
            if (kdNr.isEmpty()) kdNr = k && !k->str(QStringLiteral("KdNr")).trimmed().isEmpty() ? k->str(QStringLiteral("KdNr")).trimmed()
                                                                                                 : QString::number(kunde);
            if (name.isEmpty() && k) name = k->str(QStringLiteral("SuchName")).trimmed().replace(QLatin1Char('\''), QLatin1Char('`'));
        }
        b.debKredName = name;
        b.debKredKto = kdNr;
        b.kdKto = kdNr;
        auto zeile = [&](const QString& v, const QString& g, const Decimal& betrag, const QString& vorgang,
                         std::optional<Decimal> satz = {}, std::optional<int> stKz = {}) {
            Buchungszeile l;
            l.vKonto = v.left(5);
            l.gKonto = g.left(5);
            l.betrag = betrag;
            l.vorgang = vorgang;
            l.bDat = datum;
            l.steuer = satz;
            l.stKz = stKz;
            return l;
        };
        const QString eKonto = z.konto.trimmed().left(5).trimmed();
        if (!betrag.isZero()) {
            if (eKonto.isEmpty()) return WriteResult::refused(QStringLiteral("Bitte wählen Sie ein korrektes Konto aus!"), QStringLiteral("Konto"));
            b.zeilen << zeile(fKonto, eKonto, vz * betrag, text + QStringLiteral(" ") + nummer)
                     << zeile(eKonto, fKonto, -vz * betrag, text + QStringLiteral(" ") + nummer);
        }
        if (buchungenWeg) {
            // nothing left to reverse
        } else if (storno && bisher.isZero() && rest > Decimal(0, 2)) {
            // nothing received: take back exactly the revenue and VAT rows the invoice booked (a split by
            // rates, rebuilt from the VAT amounts, may move cents between the rates)
            QList<Buchungszeile> zurueck;
            for (const db::Row& r : c.select(QStringLiteral("SELECT VKonto, Betrag, Steuer, StKz FROM VAKO065 "
                                                                "WHERE ReferenzNr=? AND (BuchKZ IS NULL OR BuchKZ<>'P') "
                                                                "AND LoeDat IS NULL ORDER BY JournalNr, SLfdNr"),
                                             {ref})) {
                std::optional<Decimal> satz;
                if (!r.isNull(QStringLiteral("Steuer"))) satz = Decimal::fromDb(r.value(QStringLiteral("Steuer")), 2);
                std::optional<int> stKz;
                if (!r.isNull(QStringLiteral("StKz"))) stKz = r.toInt(QStringLiteral("StKz"));
                const QString vk = r.str(QStringLiteral("VKonto")).trimmed();
                const Decimal betrag = Decimal::fromDb(r.value(QStringLiteral("Betrag")), 2);
                const QString vorgang = vk == k.ustKonto(1) || vk == k.ustKonto(2) || vk == k.ustKonto(3) || vk == k.ustKonto(4)
                                            ? QStringLiteral("USt-Korr.Re. ")
                                            : QStringLiteral("Erlösmind.Re. ");
                zurueck << zeile(vk, fKonto, -betrag, vorgang + nummer, satz, stKz);
            }
            if (zurueck.isEmpty() && k.wert(QStringLiteral("KontoErloes")).isEmpty())
                return WriteResult::refused(kontoFehltText(QStringLiteral("KontoErloes")));
            b.zeilen << zeile(fKonto, zurueck.isEmpty() ? k.wert(QStringLiteral("KontoErloes")) : zurueck.first().vKonto, vz * rest,
                              QStringLiteral("Ford.Korr.Re. ") + nummer)
                     << zurueck;
        } else if (rest > Decimal(0, 2) && (z.skonto || storno)) {
            std::array<Decimal, 5> mb{}, ms{};
            for (int s = 1; s <= 4; ++s) {
                mb[s] = vz * Decimal::fromDb(re->value(QStringLiteral("MWStBetrag%1").arg(s)), 2);
                ms[s] = Decimal::fromDb(re->value(QStringLiteral("MWStSatz%1").arg(s)), 2);
            }
            const QList<SlotAnteil> teile = aufSlotsVerteilen(rest, vz * reBetrag, mb, ms);
            // a discount goes to the granted-discount account of its rate, a cancellation reverses the revenue
            auto nettoName = [&](int slot) { return storno ? StandardKonten::erloesName(slot) : StandardKonten::skontoName(slot, true); };
            // every account the rows need, before any row: a missing one is named by its field
            for (const SlotAnteil& t : teile) {
                if (k.wert(nettoName(t.slot)).isEmpty()) return WriteResult::refused(kontoFehltText(nettoName(t.slot)));
                if (!t.steuer.isZero() && k.ustKonto(t.slot).isEmpty())
                    return WriteResult::refused(kontoFehltText(StandardKonten::ustName(t.slot)));
            }
            b.zeilen << zeile(fKonto, k.wert(nettoName(teile.first().slot)), vz * rest, QStringLiteral("Ford.Korr.Re. ") + nummer);
            for (const SlotAnteil& t : teile) {
                if (!t.netto.isZero())
                    b.zeilen << zeile(k.wert(nettoName(t.slot)), fKonto, -vz * t.netto, QStringLiteral("Erlösmind.Re. ") + nummer, t.satz, t.slot);
                if (!t.steuer.isZero())
                    b.zeilen << zeile(k.ustKonto(t.slot), fKonto, -vz * t.steuer, QStringLiteral("USt-Korr.Re. ") + nummer, t.satz, t.slot);
            }
        }
        if (!b.zeilen.isEmpty()) {
            const Gebucht g = j.ergaenzen(ref, b, true);
            if (!g.ok()) return g;
            out.zeilen = g.zeilen;
        }
        if ((zustand == ReZustand::Erledigt || storno) && !buchungenWeg) {
            // A cancelled invoice's open item is settled by the reversal rows above. "S" on the primary row
            // alone would drop the receivable from every list while the reversal still counts.
            db::Conditions w(c.dialect());
            w.equals(QStringLiteral("ReferenzNr"), ref).equals(QStringLiteral("BuchKZ"), QStringLiteral("P"));
            core::updateWhere(c, QStringLiteral("VAKO065"),
                              Record{{QStringLiteral("ErlKz"), erlKz(ReZustand::Erledigt)},
                                     {QStringLiteral("AendDat"), QDateTime::currentDateTime()},
                                     {QStringLiteral("AendKenn"), dm.GlNKz}},
                              w.where(), w.binds());
        }
        core::halt("zahlung.vorCommit");
        tx.commit();
        out.erlKz = erlKz(zustand);
        out.gesEingang = storno ? bisher : bisher + vz * betrag;
        return WriteResult::saved(z.rechnung);
    });
    if (!r.ok()) return r;
    static_cast<WriteResult&>(out) = r;
    return out;
}

} // namespace accounting
