/*
 * Computes the VAT totals of a document, forms its numbers and file names, and books invoices and
 * offers. Everything hangs on the slot index 0 to 4: the rates, the net and VAT sums, the accounts
 * and the numbered record columns all use it alike. An invoice goes through the journal first,
 * then its own record, then its positions, all before one commit; an offer touches no journal but
 * leaves an entry on the customer's card. Callers must have the totals computed before they book.
 */
#include "accounting/Rechnung.h"

#include "accounting/BuchPar.h"
#include "core/DataModule.h"
#include "core/Record.h"
#include "core/RowUpdate.h"
#include "core/a_VAKO_Kartei.h"
#include "db/Conditions.h"
#include "core/Series.h"
#include "core/TableDataset.h"
#include "db/Connection.h"


namespace accounting {

using core::Record;
using core::WriteResult;
using platform::Decimal;

// The position in the array is the slot, with 0 for untaxed. Reordering the rates would change
// which accounts are posted to and which MWStSatz column a rate is stored in.
std::array<Decimal, 5> mwstSaetze(const core::TDataModule01& dm) {
    return {Decimal(0, 2), Decimal::fromDouble(dm.GlMWSt1, 2), Decimal::fromDouble(dm.GlMWSt2, 2),
            Decimal::fromDouble(dm.GlMWSt1C, 2), Decimal::fromDouble(dm.GlMWSt2C, 2)};
}

// The lowest matching slot wins: should slots 1 and 3 both hold 19, a position at 19 falls into
// slot 1. A rate of zero or less counts as untaxed before any comparison, so a slot whose own rate
// is zero never matches. The result is -1 for a rate found in no slot, which callers must check
// before using it as an index.
int mwstSlot(const std::array<Decimal, 5>& saetze, const Decimal& steuer) {
    if (steuer < Decimal(1, 2)) return 0;
    for (int i = 1; i <= 4; ++i)
        if (steuer == saetze[i]) return i;
    return -1;
}

// Sorts the positions into slots and adds them up. On a refusal the output holds only part of the
// sums, so it may be used only after a successful result.
WriteResult berechneSummen(const std::array<Decimal, 5>& saetze, const QList<Position>& positionen, MwStSummen& out) {
    out = MwStSummen{};
    out.saetze = saetze;
    for (Decimal& d : out.netto) d = Decimal(0, 2);
    for (Decimal& d : out.mwst) d = Decimal(0, 2);
    std::array<Decimal, 5> posMwst{};
    for (Decimal& d : posMwst) d = Decimal(0, 2);
    for (const Position& p : positionen) {
        const int slot = mwstSlot(saetze, p.steuer);
        if (slot < 0)
            return WriteResult::refused(QStringLiteral("Der Steuersatz ") + p.steuer.toGerman(2) +
                                        QStringLiteral(" % gehört zu keinem MWSt-Satz des Programms."));
        // Rounded per position, so that the printed line amounts add up to the printed net total:
        // 3 x 3.33 x 1.15 = 11.4885 counts as 11.49.
        const Decimal netto = (p.anzahl * p.betrag * p.faktor).rounded(2);
        out.netto[slot] += netto;
        out.nettoGesamt += netto;
        if (slot == 0) continue;
        const Decimal hundert = Decimal::fromInt(100);
        // When a gross price is given, the VAT is taken out of it: 119.00 at 19 gives 119 x 19 /
        // 119 = 19.00. Otherwise it is put on the rounded net: 100.00 x 19 / 100 = 19.00. The net
        // sum comes from the net price in both cases.
        const Decimal mwst = p.bruttoBetrag > Decimal(0, 2)
                                 ? (p.anzahl * p.bruttoBetrag * p.faktor).mulDiv(p.steuer, p.steuer + hundert, 2)
                                 : netto.mulDiv(p.steuer, hundert, 2);
        posMwst[slot] += mwst;
    }
    for (int s = 1; s <= 4; ++s) {
        // A slot that is unused, or whose positions cancel each other out, keeps a VAT of zero.
        if (out.netto[s].isZero()) continue;
        // Slots 1 and 2 add up the VAT of the single positions; slots 3 and 4 take it once from
        // the slot's net sum, for instance 50.00 at 16 giving 8.00. The two ways can differ by
        // cents, so they are not interchangeable.
        out.mwst[s] = s <= 2 ? posMwst[s].rounded(2) : out.netto[s].mulDiv(saetze[s], Decimal::fromInt(100), 2);
    }
    // Built from the rounded parts and not computed anew, so the receivable in the journal equals
    // revenue plus VAT to the cent.
    out.brutto = out.nettoGesamt;
    for (int s = 1; s <= 4; ++s) out.brutto += out.mwst[s];
    return WriteResult::saved();
}

// Includes slot 0, since untaxed revenue needs an account as well.
QList<int> verwendeteSlots(const MwStSummen& s) {
    QList<int> verwendet;
    for (int slot = 0; slot <= 4; ++slot)
        if (!s.netto[slot].isZero()) verwendet << slot;
    return verwendet;
}

QString kontenFehlenText(const QStringList& fehlend) {
    return QStringLiteral("Firmen-Stammdaten\r\n\r\nDie für eine Rechnungsstellung erforderlichen Kontenparameter sind nicht erfasst!\r\n"
                          "Bitte tragen Sie die erforderlichen Daten ein!\r\n\r\n"
                          "Es fehlen unter \"Buchhaltungs-Parameter\", Seite \"Verwendete Konten\":\r\n") +
           fehlend.join(QStringLiteral("\r\n"));
}

// The reverse of kontenFehlenText: gets the list of missing accounts back out of the message. The
// heading is produced by that same function with an empty list, so a changed wording keeps both in
// step. Any other message gives an empty list.
QStringList kontenFehlenAus(const QString& meldung) {
    const QString kopf = kontenFehlenText({});
    if (!meldung.startsWith(kopf)) return {};
    return meldung.mid(kopf.size()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

// Year and number are joined without a separator: 2024 and 17 become 202417.
QString rechnungsName(const QString& datenbank, int jahr, const QString& nummer, int lfdNr001) {
    return rechnungsName(datenbank, QString::number(jahr) + nummer, lfdNr001);
}

// For database VAKO_001, in whatever case it is written, customer 123 gives R202417_000123; for
// other databases it gives RA_202417_123, without padding.
QString rechnungsName(const QString& datenbank, const QString& nummerText, int lfdNr001) {
    if (datenbank.compare(QStringLiteral("VAKO_001"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("R%1_%2").arg(nummerText).arg(lfdNr001, 6, 10, QLatin1Char('0'));
    return QStringLiteral("RA_%1_%2").arg(nummerText).arg(lfdNr001);
}

// Depends on the booking time and not on the offer's date. Whoever needs number and name of the
// same offer must pass the same time to both functions.
QString angebotsNummer(const QDateTime& gebucht, int nr) {
    return QStringLiteral("A") + gebucht.toString(QStringLiteral("yyMMhh")) + QString::number(nr);
}

QString angebotsName(const QDateTime& gebucht, int nr, int lfdNr001) {
    return angebotsNummer(gebucht, nr) + QStringLiteral("_%1").arg(lfdNr001, 6, 10, QLatin1Char('0'));
}

// An amount of zero or less is worded as an offer without a sum; angebotBuchen passes zero for
// exactly that case.
QString angebotsKarteiText(const QString& name, const Decimal& brutto) {
    // the amount as the PDF output left the separator: a point, no thousands separators
    return name + QStringLiteral(".pdf") +
           (brutto > Decimal(0, 2) ? QStringLiteral("  Angebotssumme: ") + brutto.rounded(2).toString() : QStringLiteral("  ohne Angebotssumme"));
}

QString archivDatei(const core::TDataModule01& dm, const QString& name, int laufJahr) {
    return dm.paths.sRechDir + QStringLiteral("\\ReAus\\%1\\%2.pdf").arg(laufJahr).arg(name);
}

Rechnungen::Rechnungen(core::TDataModule01& dm) : dm_(dm), journal_(dm, QStringLiteral("VAKO065")) {}

// Only builds the journal entry, it writes nothing. The receivable carries the negative gross
// total and the other rows the positive net and VAT amounts, so the rows add up to zero: -119.00 +
// 100.00 + 19.00.
Buchung Rechnungen::buchungssatz(const Beleg& b, const StandardKonten& k, int jahr, int nr) const {
    Buchung s;
    // every row carries the invoice date printed on the document, however late it is booked
    s.belegDatum = b.datum;
    s.belegNr = QString::number(jahr) + QString::number(nr);
    s.wkz = QStringLiteral("EUR");
    s.debKredKto = QString::number(b.lfdNr001);
    s.debKredName = b.suchName;
    const QString vorgang = QStringLiteral("Rechnung %1.%2").arg(jahr).arg(nr);
    const QString ford = k.wert(QStringLiteral("KontoFord"));
    // Tax key per slot: slots 3 and 4 share the keys of 1 and 2, so only the account and the rate
    // on the row tell them apart.
    static const int stKzSlot[] = {0, 1, 2, 1, 2};

    Buchungszeile f;
    f.vKonto = ford;
    f.gKonto = k.wert(QStringLiteral("KontoErloes"));
    f.betrag = -b.summen.brutto;
    f.vorgang = vorgang;
    f.stKz = 1;
    f.erlKz = QStringLiteral("N");
    f.buchKz = QStringLiteral("P");
    f.faellig = b.faellig;
    s.zeilen << f;
    // revenue per slot with a net sum, then VAT per slot with VAT, in slot order
    auto slotZeile = [&](const QString& konto, const Decimal& betrag, int slot) {
        if (betrag.isZero()) return;
        Buchungszeile z;
        z.vKonto = konto;
        z.gKonto = ford;
        z.betrag = betrag;
        z.vorgang = vorgang;
        z.steuer = b.summen.saetze[slot];
        z.stKz = stKzSlot[slot];
        s.zeilen << z;
    };
    // The accounts are looked up for empty slots too, but the row is dropped when the amount is
    // zero. A missing account therefore does no harm as long as its slot is unused.
    for (int slot = 0; slot <= 4; ++slot) slotZeile(k.erloesKonto(slot), b.summen.netto[slot], slot);
    for (int slot = 1; slot <= 4; ++slot) slotZeile(k.ustKonto(slot), b.summen.mwst[slot], slot);
    return s;
}

RechnungGebucht Rechnungen::rechnungBuchen(const Beleg& b, const StandardKonten& k) {
    // Checked before the transaction starts, so an invoice refused for missing accounts or a
    // missing date uses up no number.
    const QStringList fehlend = k.fehlendFuerRechnung(verwendeteSlots(b.summen));
    if (!fehlend.isEmpty()) return WriteResult::refused(kontenFehlenText(fehlend));
    if (!b.datum.isValid()) return WriteResult::refused(QStringLiteral("Das Rechnungsdatum fehlt."));
    RechnungGebucht out;
    const WriteResult r = core::guardWrite([&]() -> WriteResult {
        db::Connection& c = dm_.db();
        // A number the caller has drawn counts only while the caller's transaction is open;
        // otherwise it is ignored and a new one is drawn. This must be asked before the next line,
        // which opens a transaction itself.
        const bool gezogen = b.nr > 0 && c.inTransaction();
        db::Transaction tx(c);
        const int jahr = b.datum.year();
        // the invoice's number first, then the journal's: every writer takes the series in this order
        const int nr = gezogen ? b.nr : int(core::nextNumber(c, core::series::reNr, {jahr}));
        // Posted before the invoice record, because that record stores the journal and reference
        // numbers returned here.
        const Gebucht g = gezogen ? journal_.buchen(buchungssatz(b, k, jahr, nr), b.journal) : journal_.buchen(buchungssatz(b, k, jahr, nr));
        if (!g.ok()) return g;
        const QDateTime gebucht = b.gebucht.isValid() ? b.gebucht : QDateTime::currentDateTime();
        Record rec{{QStringLiteral("Mandant"), core::mandantNr(dm_)},
                   {QStringLiteral("ReJahr"), jahr},
                   {QStringLiteral("ReNr"), nr},
                   {QStringLiteral("TreeTitle"), QString::number(jahr) + QString::number(nr)},
                   {QStringLiteral("LfdNr_VAKO001"), b.lfdNr001},
                   {QStringLiteral("ReDat"), b.datum},
                   {QStringLiteral("ReBetrag"), b.summen.brutto.toVariant()},
                   {QStringLiteral("ReWKz"), QStringLiteral("EUR")},
                   {QStringLiteral("ZahlBed"), b.zahlBed},
                   {QStringLiteral("JournalNr"), g.ersteJournalNr},
                   {QStringLiteral("ReferenzNr"), g.referenzNr},
                   {QStringLiteral("BuchDat"), gebucht}};
        // The rates are stored for all four slots, used or not, so the record keeps those the
        // invoice was computed with. Slot 0 has no columns.
        for (int s = 1; s <= 4; ++s) {
            rec.set(QStringLiteral("MWStBetrag%1").arg(s), b.summen.mwst[s].toVariant());
            rec.set(QStringLiteral("MWStSatz%1").arg(s), b.summen.saetze[s].toVariant());
        }
        // Both dates start out equal. Without a valid due date the two fields are not set at all.
        if (b.faellig.isValid()) {
            rec.set(QStringLiteral("ErstFaellig"), b.faellig);
            rec.set(QStringLiteral("NaechstFaellig"), b.faellig);
        }
        // the stamp writes the program's current customer; the invoiced one must stay
        struct Kunde {
            // Holds a reference to the current customer and a copy of its value from before the
            // change. The destructor puts it back on every way out of the block, early returns and
            // exceptions included.
            int& feld;
            const int vorher;
            ~Kunde() { feld = vorher; }
        } kunde{dm_.GlLfdNr001, dm_.GlLfdNr001};
        dm_.GlLfdNr001 = b.lfdNr001;
        WriteResult w = core::postRow(dm_, QStringLiteral("VAKO062"), rec, core::PostMode::Insert);
        if (!w.ok()) return w;
        // the positions printed on this invoice are invoiced now
        if (!b.positionenGesetzt) {
            db::Conditions pos(c.dialect());
            // ReNr on the positions is year and number joined into one integer, 202417 for 2024
            // and 17. Only rows already marked T with this number are moved on to L.
            pos.equals(QStringLiteral("Status"), QStringLiteral("T")).equals(QStringLiteral("ReNr"), (QString::number(jahr) + QString::number(nr)).toLongLong());
            core::updateRows(dm_, QStringLiteral("VAKO060"), Record{{QStringLiteral("Status"), QStringLiteral("L")}}, pos);
        }
        // Reached only when journal, record and positions are all written; the failures above
        // return before it.
        tx.commit();
        out = WriteResult::saved(w.key);
        out.lfdNr = w.key;
        out.jahr = jahr;
        out.nr = nr;
        out.nummerText = QString::number(jahr) + QString::number(nr);
        out.dokumentName = rechnungsName(dm_.DBName, jahr, QString::number(nr), b.lfdNr001);
        out.referenzNr = g.referenzNr;
        out.journalNr = g.ersteJournalNr;
        return out;
    });
    // The lambda hands back a plain WriteResult, so the numbers and the document name reach the
    // caller through the captured variable, which is used only on success.
    if (!r.ok()) return r;
    return out;
}

// Works like rechnungBuchen, with its own number series and table but without accounts, journal or
// due date.
RechnungGebucht Rechnungen::angebotBuchen(const Beleg& b) {
    if (!b.datum.isValid()) return WriteResult::refused(QStringLiteral("Das Angebotsdatum fehlt."));
    RechnungGebucht out;
    const WriteResult r = core::guardWrite([&]() -> WriteResult {
        db::Connection& c = dm_.db();
        const bool gezogen = b.nr > 0 && c.inTransaction();
        db::Transaction tx(c);
        const int jahr = b.datum.year();
        const int nr = gezogen ? b.nr : int(core::nextNumber(c, core::series::angNr, {jahr}));
        // Fixed once, because the record's title, the card text and the returned name are all
        // formed from it and must agree.
        const QDateTime gebucht = b.gebucht.isValid() ? b.gebucht : QDateTime::currentDateTime();
        const bool summe = b.mitSumme;
        Record rec{{QStringLiteral("Mandant"), core::mandantNr(dm_)},
                   {QStringLiteral("AngJahr"), jahr},
                   {QStringLiteral("AngNr"), nr},
                   {QStringLiteral("TreeTitle"), angebotsNummer(gebucht, nr)},
                   {QStringLiteral("LfdNr_VAKO001"), b.lfdNr001},
                   {QStringLiteral("AngDat"), b.datum},
                   {QStringLiteral("AngBetrag"), summe ? b.summen.brutto.toVariant() : Decimal(0, 2).toVariant()},
                   {QStringLiteral("AngWKz"), QStringLiteral("EUR")},
                   {QStringLiteral("ZahlBed"), b.zahlBed}};
        for (int s = 1; s <= 4; ++s) {
            rec.set(QStringLiteral("MWStBetrag%1").arg(s), summe ? b.summen.mwst[s].toVariant() : Decimal(0, 2).toVariant());
            rec.set(QStringLiteral("MWStSatz%1").arg(s), b.summen.saetze[s].toVariant());
        }
        WriteResult w = core::postRow(dm_, QStringLiteral("VAKO066"), rec, core::PostMode::Insert);
        if (!w.ok()) return w;
        db::Conditions pos(c.dialect());
        pos.equals(QStringLiteral("Status"), QStringLiteral("A")).equals(QStringLiteral("AngNr"), nr);
        // The positions keep their status A here, unlike those of an invoice; only LfdNrX is set
        // to 0.
        core::updateRows(dm_, QStringLiteral("VAKO060"), Record{{QStringLiteral("LfdNrX"), 0}}, pos);
        core::KKEintrag kk;
        kk.u_sa = QStringLiteral("ANGEBOT");
        kk.u_text = angebotsKarteiText(angebotsName(gebucht, nr, b.lfdNr001), summe ? b.summen.brutto : Decimal(0, 2));
        kk.u001 = b.lfdNr001;
        kk.u005 = dm_.GlLfdNr005;
        // The card entry belongs to the booking: if it cannot be written, the function leaves
        // before the commit.
        if (!core::Schreib_KKEintrag(dm_, kk)) return WriteResult::failed(QString());   // its box was shown
        tx.commit();
        out = WriteResult::saved(w.key);
        out.lfdNr = w.key;
        out.jahr = jahr;
        out.nr = nr;
        out.nummerText = angebotsNummer(gebucht, nr);
        out.dokumentName = angebotsName(gebucht, nr, b.lfdNr001);
        return out;
    });
    if (!r.ok()) return r;
    return out;
}

} // namespace accounting
