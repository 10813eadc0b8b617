/*
 * Checks that the accounting printouts keep large amounts and long texts whole and apart, by
 * laying out small hand-built records and examining the page boxes and the text of the PDF. The
 * fixture functions supply plain records with amounts around 1.00; a test case takes a fresh one,
 * widens chosen fields and passes it to the matching layout function. The first test widens a
 * single figure per case, the second a single text, the third the fields of a whole printout
 * together. The cases are tables of callables, so a document is built only when the loop closing
 * its test reaches it, and a failure names the printout concerned.
 */
#include "accounting/BuchJournal.h"
#include "accounting/BuchListen.h"
#include "accounting/Journal.h"
#include "accounting/Mahnung.h"
#include "accounting/RechDokument.h"
#include "core/Feldlaenge.h"
#include "report/Layout.h"
#include "report/Output.h"
#include "report/Text.h"
#include "report/Abstand.h"
#include "report/PdfProbe.h"
#include "report/PdfText.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace accounting;
using platform::Decimal;

namespace {

// The boxes that print `gedruckt`, each with whether it holds the whole line: a line painted past its box's
// edge is cut on paper, yet the PDF's text still holds it, so the text alone cannot tell.
struct Kaesten {
    // zuSchmal counts a subset of anzahl, so a zuSchmal of 0 also results when no box matched at
    // all; the amounts test therefore asks for anzahl above 0 as well.
    int anzahl = 0, zuSchmal = 0;
};
// Matches by substring over the items of all pages, so a box with further text around `gedruckt`
// counts too, and a text printed in several places is counted once per box.
Kaesten kaestenMit(const report::Document& d, const QString& gedruckt) {
    // Tolerance for rounding in the measured positions: a line that ends exactly on the clip edge
    // must not be counted as cut.
    constexpr qreal kSpiel = 0.01;   // mm
    Kaesten k;
    for (const report::Page& p : d.pages)
        for (const report::DrawItem& i : p.items) {
            // The test for a missing block has to stand before the extent is read below, since
            // that dereferences it. An item holding only part of `gedruckt` does not match, so a
            // figure split over two items is not found.
            if (i.kind != report::DrawItem::Kind::Text || !i.block || !i.text.contains(gedruckt)) continue;
            ++k.anzahl;
            // The extent is measured from the block's own origin; moving it by the item's top left
            // corner puts it in the same page coordinates as the clip rectangle.
            const QRectF linien = i.block->extent().translated(i.rect.topLeft());
            // Only the left and right edges are compared, so text running out at the top or bottom
            // is not counted. An item that is not clipped has nothing to cut it and can never be
            // too narrow.
            if (i.clipped && (linien.left() < i.clip.left() - kSpiel || linien.right() > i.clip.right() + kSpiel)) ++k.zuSchmal;
        }
    return k;
}

// The first argument counts units of the last decimal place and the second gives the number of
// places: 100 with 2 places is 1.00, and kCent below is 0.01.
const Decimal kEins(100, 2);
// The top of the decimal(16,2) range, 99999999999999.99: fourteen digits before the point and two
// after it.
Decimal groesster() { return groessterBetrag(); }
// Same digits as the largest amount plus a sign, which makes it the widest amount a column has to
// take.
Decimal kleinster() { return -groessterBetrag(); }
const Decimal kCent(1, 2);

// Shared head for the list printouts. The printing time is fixed like the period, so the pages do
// not change with the day the tests run; the fixture bookings of 5 March lie within the period.
ListenKopf kopf() {
    return {"Prüf GmbH", "Liste", "Sortierung: Konto", "", QDate(2024, 3, 1), QDate(2024, 3, 31), QDateTime(QDate(2024, 4, 2), QTime(9, 5))};
}

// One account sheet with a single line. Debit amounts are negative and credit amounts positive: a
// line's sign decides whether its amount appears under SOLL or HABEN. The sums are set by hand,
// not added up from the lines, so a case can widen a sum while the line stays small.
Kontenblatt blatt() {
    Kontenblatt b;
    b.konto = "1400";
    b.bezeichnung = "Forderungen";
    BlattZeile z;
    z.bDat = QDate(2024, 3, 5);
    z.belegNr = "B1";
    z.vKonto = "1400";
    z.gKonto = "8400";
    z.vorgang = "Miete";
    z.referenzNr = 2024000001;
    z.betrag = -kEins;
    z.offen = -kEins;
    b.zeilen << z;
    b.soll = -kEins;
    b.haben = kEins;
    b.offen = -kEins;
    return b;
}

// One account with 1.00 on either side, so its balance is zero until a case changes one side. The
// list totals are separate fields and do not follow a change to the account.
SummenListe summen() {
    SummenListe l;
    KontoSumme s;
    s.konto = "1200";
    s.bezeichnung = "BA Bank";
    s.kontoBez = "Bank";
    s.soll = -kEins;
    s.haben = kEins;
    l.konten << s;
    l.soll = -kEins;
    l.haben = kEins;
    return l;
}

// A single 19 % rate row with small amounts; the steuerfrei field keeps its default until a case
// sets it.
UStVoranmeldung ust() {
    UStVoranmeldung u;
    u.saetze << UStSatz{19, kEins, Decimal(0, 2), kEins, -kEins};
    return u;
}

EuerListe euer() {
    EuerListe l;
    l.zeilen << EuerZeile{"8400", "Erlöse", kEins, Decimal(0, 2)};
    l.einnahmen = kEins;
    l.ausgaben = kEins;
    return l;
}

// The same single booking for each kind of journal; `art` selects which printout the layout makes
// of it. As on the account sheet, the negative amount is a debit.
JournalListe journal(JournalArt art) {
    JournalListe l;
    l.art = art;
    JournalZeile z;
    z.bDat = QDate(2024, 3, 5);
    z.vKonto = "1200";
    z.gKonto = "8400";
    z.vorgang = "Miete";
    z.referenzNr = 2024000001;
    z.journalNr = 2024000001;
    z.betrag = -kEins;
    l.zeilen << z;
    l.soll = -kEins;
    l.haben = kEins;
    return l;
}

// A first-level reminder for one invoice of 1.00. Fee and interest are not set, so the open amount
// and the line total are equal until a case adds them.
MahnBrief mahnung() {
    MahnBrief b;
    b.datum = QDate(2024, 4, 2);
    b.par.MaBez = "1. Mahnung";
    b.kopf.firma1 = "Prüf GmbH";
    MahnPosten p;
    p.jahr = 2024;
    p.nr = 17;
    p.reDat = QDate(2024, 1, 5);
    p.erstFaellig = QDate(2024, 2, 5);
    p.stufe = 1;
    p.reBetrag = p.offen = p.summe = kEins;
    b.posten << p;
    b.summe = kEins;
    return b;
}

// An invoice whose figures agree: 1 x 1 x 1.00 net, 19 % of it is 0.19, gross 1.19. Rate, net and
// tax share index 1 of the sums, so a case that changes the tax must write to that same index.
// `art` keeps its default here; offers set it to 'A'.
RechDokument rechnung() {
    RechDokument d;
    d.datum = QDate(2024, 4, 2);
    d.kundenNr = "10001";
    d.anschrift = QStringList{"Stadt Musterhausen", "Parkweg 1", "12345 Musterhausen"};
    d.firma1 = "Prüf GmbH";
    DokPosition p;
    p.lDat = QDate(2024, 3, 5);
    p.artNr = "A1";
    p.kurzText = "Prüfung";
    p.betrag = p.netto = kEins;
    p.anzahl = Decimal::fromInt(1);
    p.faktor = Decimal::fromInt(1);
    p.steuer = Decimal::fromInt(19);
    d.positionen << p;
    d.summen.saetze[1] = Decimal::fromInt(19);
    d.summen.netto[1] = d.summen.nettoGesamt = kEins;
    d.summen.mwst[1] = Decimal(19, 2);
    d.summen.brutto = Decimal(119, 2);
    return d;
}

// `n` characters of `zeichen`.
QString voll(int n, const char* zeichen = "W") { return QString(n, QLatin1Char(*zeichen)); }

} // namespace

// Every amount a bookkeeping printout shows prints whole up to the largest its column holds (the schema's
// decimal(16,2)), sign and every digit on one line; each case makes one figure that large, the others small,
// so only that figure can print it.
TEST(PapierBetraege, TheLargestAmountPrintsWholeInEveryMoneyColumn) {
    // The expected texts come from the program's own formatters, so the cases test the room for a
    // figure and not its format. minCent is -99999999999999.98, the balance left when the largest
    // debit meets a credit of one cent.
    const QString maxT = festBetrag(groesster()), minT = festBetrag(kleinster()), minCent = festBetrag(kleinster() + kCent);
    // `gedruckt` is the exact text to be found on paper; `druck` and `feld` only label a failure.
    struct Fall {
        const char* druck;
        const char* feld;
        QString gedruckt;
        std::function<report::Document()> dokument;
    };
    // Turns a change to the fixture into a callable that builds the document later. `f` and `op`
    // are captured by value because the inner lambda outlives this call; captured by reference
    // they would dangle when the loop runs it.
    const auto kb = [](std::function<void(Kontenblatt&)> f, bool op = false) {
        return [f, op] {
            Kontenblatt b = blatt();
            f(b);
            return layoutKontenblaetter({b}, kopf(), op);
        };
    };
    // Each call gets its own list and its own tax figures, so a case may change either one. `u` is
    // passed by address and ends with the call, so it has to stay alive until the layout has
    // returned.
    const auto sl = [](std::function<void(SummenListe&, UStVoranmeldung&)> f, bool nk = false) {
        return [f, nk] {
            SummenListe l = summen();
            UStVoranmeldung u = ust();
            f(l, u);
            return layoutSummenListe(l, kopf(), &u, nk);
        };
    };
    const auto eu = [](std::function<void(EuerListe&)> f) {
        return [f] {
            EuerListe l = euer();
            f(l);
            return layoutEinnahmenUeberschuss(l, kopf());
        };
    };
    // The account "1200" passed here is the one the fixture books on as vKonto.
    const auto jl = [](JournalArt art, std::function<void(JournalListe&)> f) {
        return [art, f] {
            JournalListe l = journal(art);
            f(l);
            return layoutJournalListe(l, kopf(), "1200");
        };
    };
    const auto ma = [](std::function<void(MahnBrief&)> f) {
        return [f] {
            MahnBrief b = mahnung();
            f(b);
            return layoutMahnung(b);
        };
    };
    // Expected texts for this layout are made with betragText and zahlText instead of festBetrag,
    // because the invoice cases compare against that notation.
    const auto re = [](std::function<void(RechDokument&)> f) {
        return [f] {
            RechDokument d = rechnung();
            f(d);
            return layoutDokument(d);
        };
    };
    // two running-cost accounts, each below the largest amount, their sum the largest
    const auto zweiNk = [](SummenListe& l, UStVoranmeldung&) {
        // The copy is taken before the first account changes, so both share everything not
        // overwritten below.
        KontoSumme b = l.konten[0];
        // Splits the largest amount into 50000000000000.00 and 49999999999999.99. Neither part has
        // the digits of the sum, so only the computed total can print them.
        l.konten[0].soll = Decimal(5000000000000000LL, 2);
        b.soll = groesster() - l.konten[0].soll;
        // Both parts were positive for the subtraction and become debits here. The pointer to the
        // list's element is used only before the append further down, which may move the elements.
        for (KontoSumme* k : {&l.konten[0], &b}) k->soll = -k->soll, k->haben = Decimal(0, 2), k->nebenkosten = true;
        b.konto = "4200";
        l.konten << b;
    };
    // the running costs as the totals list splits them: 80 % to the practice, 20 % to the company, a twelfth a month
    const Decimal praxis = (groesster() * Decimal(80, 0)).divided(Decimal::fromInt(100), 2), gmbh = groesster() - praxis;
    const Decimal zwoelf = Decimal::fromInt(12);
    // Both discount cases print from this one invoice. It is completed first, since the expected
    // texts are computed from its gross amount, condition and due date; a change after skonto()
    // would leave them out of step with the page.
    RechDokument skontiert = rechnung();
    skontiert.zkond = 3;
    skontiert.faellig = QDate(2024, 4, 16);
    skontiert.summen.brutto = groesster();
    // The result is dereferenced without a check, so the condition and due date above must be ones
    // for which skonto() yields a value.
    const Skonto skonto = *skontiert.skonto();

    // Where a figure is computed, the case picks inputs whose result differs from them. For the
    // Anmeldebetrag, tax of 99999999999999.99 and input tax of -0.01 give 99999999999999.98, a
    // text that neither input prints. Balances work alike: -99999999999999.99 and 0.01 give
    // minCent, so finding the wide debit sum cannot pass for finding the balance.
    const std::vector<Fall> faelle{
        {"Kontenblatt", "SOLL", maxT, kb([](Kontenblatt& b) { b.zeilen[0].betrag = kleinster(); })},
        {"Kontenblatt", "HABEN", maxT, kb([](Kontenblatt& b) { b.zeilen[0].betrag = groesster(); })},
        {"Kontenblatt", "Summe SOLL", minT, kb([](Kontenblatt& b) { b.soll = kleinster(); b.haben = kCent; })},
        {"Kontenblatt", "Summe HABEN", maxT, kb([](Kontenblatt& b) { b.haben = groesster(); b.soll = -kCent; })},
        {"Kontenblatt", "Saldo", minCent, kb([](Kontenblatt& b) { b.soll = kleinster(); b.haben = kCent; })},
        {"Kontenblatt", "Anfangsbestand", minT, kb([](Kontenblatt& b) { b.anfangsbestand = kleinster(); })},
        {"Offene Posten", "Betrag", minT, kb([](Kontenblatt& b) { b.zeilen[0].betrag = kleinster(); }, true)},
        {"Offene Posten", "offen", minT, kb([](Kontenblatt& b) { b.zeilen[0].offen = kleinster(); }, true)},
        {"Offene Posten", "Summe offen", minT, kb([](Kontenblatt& b) { b.offen = kleinster(); }, true)},
        {"Summen und Salden", "SOLL", maxT, sl([](SummenListe& l, UStVoranmeldung&) { l.konten[0].soll = kleinster(); l.konten[0].haben = Decimal(0, 2); })},
        {"Summen und Salden", "HABEN", maxT, sl([](SummenListe& l, UStVoranmeldung&) { l.konten[0].haben = groesster(); l.konten[0].soll = Decimal(0, 2); })},
        {"Summen und Salden", "SUMME", minT, sl([](SummenListe& l, UStVoranmeldung&) { l.konten[0].soll = kleinster(); l.konten[0].haben = Decimal(0, 2); })},
        {"Summen und Salden", "Summe SOLL", maxT, sl([](SummenListe& l, UStVoranmeldung&) { l.soll = kleinster(); l.haben = kCent; })},
        {"Summen und Salden", "Summe HABEN", maxT, sl([](SummenListe& l, UStVoranmeldung&) { l.haben = groesster(); l.soll = -kCent; })},
        {"Summen und Salden", "Perioden-Saldo", minT, sl([](SummenListe& l, UStVoranmeldung&) { l.soll = kleinster(); l.haben = Decimal(0, 2); })},
        {"Umsatzsteuer-Voranmeldung", "Umsätze USt-Frei", minT, sl([](SummenListe&, UStVoranmeldung& u) { u.steuerfrei = kleinster(); })},
        {"Umsatzsteuer-Voranmeldung", "Anmeldebetrag", festBetrag(groesster() - kCent),
         sl([](SummenListe&, UStVoranmeldung& u) { u.saetze[0].steuer = groesster(); u.saetze[0].vorsteuer = -kCent; })},
        {"NK-Abrechnung", "Nebenkosten gesamt", maxT, sl(zweiNk, true)},
        {"NK-Abrechnung", "Praxis jährlich", festBetrag(praxis), sl(zweiNk, true)},
        {"NK-Abrechnung", "GmbH jährlich", festBetrag(gmbh), sl(zweiNk, true)},
        {"NK-Abrechnung", "Praxis monatlich", festBetrag(praxis.divided(zwoelf, 2)), sl(zweiNk, true)},
        {"NK-Abrechnung", "GmbH monatlich", festBetrag(gmbh.divided(zwoelf, 2)), sl(zweiNk, true)},
        {"Einnahmen-Überschuss", "Ausgaben", maxT, eu([](EuerListe& l) { l.zeilen[0].ausgaben = groesster(); l.zeilen[0].einnahmen = Decimal(0, 2); })},
        {"Einnahmen-Überschuss", "Einnahmen", festBetrag(groesster() - kCent), eu([](EuerListe& l) { l.zeilen[0].einnahmen = groesster() - kCent; })},
        {"Einnahmen-Überschuss", "Saldo", minT, eu([](EuerListe& l) { l.zeilen[0].ausgaben = groesster(); l.zeilen[0].einnahmen = Decimal(0, 2); })},
        {"Einnahmen-Überschuss", "Summe Ausgaben", maxT, eu([](EuerListe& l) { l.ausgaben = groesster(); })},
        {"Einnahmen-Überschuss", "Überschuss", minCent, eu([](EuerListe& l) { l.ausgaben = groesster(); l.einnahmen = kCent; })},
        {"Kontroll-Liste", "SOLL", maxT, jl(JournalArt::Kontroll, [](JournalListe& l) { l.zeilen[0].betrag = kleinster(); })},
        {"Kontroll-Liste", "HABEN", maxT, jl(JournalArt::Kontroll, [](JournalListe& l) { l.zeilen[0].betrag = groesster(); })},
        {"Kontroll-Liste", "Summe SOLL", maxT, jl(JournalArt::Kontroll, [](JournalListe& l) { l.soll = kleinster(); l.haben = kCent; })},
        {"Kontroll-Liste", "Perioden-Saldo", festBetrag(groesster() - kCent), jl(JournalArt::Kontroll, [](JournalListe& l) { l.soll = kleinster(); l.haben = kCent; })},
        {"Kontroll-Liste", "Anfangsbestand", minT, jl(JournalArt::Kontroll, [](JournalListe& l) { l.anfangsbestand = kleinster(); })},
        {"Kassenbuch", "Bestand", minT, jl(JournalArt::Kasse, [](JournalListe& l) { l.bestand = kleinster(); })},
        {"Rechnungs-Journal", "Summe der Referenz", maxT, jl(JournalArt::Rechnungen, [](JournalListe& l) {
             // The duplicated line keeps its reference number, so both fall under the same
             // reference sum. Their amounts, -50000000000000.00 and -49999999999999.99, reach the
             // largest amount only when added.
             l.zeilen << l.zeilen[0];
             l.zeilen[0].betrag = Decimal(-5000000000000000LL, 2);
             l.zeilen[1].betrag = kleinster() - l.zeilen[0].betrag;
         })},
        {"Mahnung", "Re-Betrag", minT, ma([](MahnBrief& b) { b.posten[0].reBetrag = kleinster(); })},
        {"Mahnung", "davon offen", minT, ma([](MahnBrief& b) { b.posten[0].offen = kleinster(); })},
        {"Mahnung", "Gebühr", maxT, ma([](MahnBrief& b) { b.posten[0].gebuehr = groesster(); })},
        {"Mahnung", "Zinsen", maxT, ma([](MahnBrief& b) { b.posten[0].zins = groesster(); })},
        {"Mahnung", "OFFEN", minT, ma([](MahnBrief& b) { b.posten[0].summe = kleinster(); })},
        {"Mahnung", "gesamter offener Betrag", minT, ma([](MahnBrief& b) { b.summe = kleinster(); })},
        {"Rechnung", "E-Betrag", betragText(kleinster()), re([](RechDokument& d) { d.positionen[0].betrag = kleinster(); })},
        {"Rechnung", "Anz.", zahlText(kleinster()), re([](RechDokument& d) { d.positionen[0].anzahl = kleinster(); })},
        {"Rechnung", "Fakt.", zahlText(kleinster()), re([](RechDokument& d) { d.positionen[0].faktor = kleinster(); })},
        {"Rechnung", "Betrag", betragText(kleinster()), re([](RechDokument& d) { d.positionen[0].netto = kleinster(); })},
        {"Rechnung", "Summe netto", betragText(kleinster()), re([](RechDokument& d) { d.summen.nettoGesamt = kleinster(); })},
        {"Rechnung", "MWSt", betragText(kleinster()), re([](RechDokument& d) { d.summen.mwst[1] = kleinster(); })},
        {"Rechnung", "Rechnungs-Summe", betragText(kleinster()), re([](RechDokument& d) { d.summen.brutto = kleinster(); })},
        {"Rechnung", "Skonto", betragText(skonto.betrag), [skontiert] { return layoutDokument(skontiert); }},
        {"Rechnung", "Zahlbetrag mit Skonto", betragText(skonto.zahlbetrag), [skontiert] { return layoutDokument(skontiert); }},
    };
    // The expectations do not stop the test, so one run reports each figure that fails and not
    // just the first.
    for (const Fall& f : faelle) {
        const report::Document d = f.dokument();
        // Two separate checks follow: the PDF text shows that the figure is there unbroken, the
        // boxes show that it is not cut at an edge. Neither one implies the other.
        const QString text = pdfprobe::textOf(d);
        EXPECT_TRUE(text.contains(f.gedruckt)) << f.druck << ", " << f.feld << ": " << f.gedruckt.toStdString() << " not in\n" << text.toStdString();
        const Kaesten k = kaestenMit(d, f.gedruckt);
        EXPECT_GT(k.anzahl, 0) << f.druck << ", " << f.feld;
        EXPECT_EQ(k.zuSchmal, 0) << f.druck << ", " << f.feld << ": " << f.gedruckt.toStdString() << " wider than its box";
    }
}

// The longest text each field allows (its column's width in the schema) reaches the paper whole: every one
// of its characters is in the PDF's text, however the field wraps or is set smaller, at every place it prints.
TEST(PapierTexte, TheLongestTextOfEachFieldPrintsEveryCharacter) {
    // `zeichen` is the length to try; the callable takes the text so that the loop can build the
    // same document once with the field full and once with it empty.
    struct Fall {
        const char* druck;
        const char* feld;
        int zeichen;
        std::function<report::Document(const QString&)> dokument;
    };
    // Most lengths are read from the schema by table and column, so widening a column there makes
    // the test stricter by itself. The short text's 40 is written out here and has to be kept in
    // step by hand.
    const std::vector<Fall> faelle{
        {"Kontenblatt", "Vorgang", core::feldBreite("VAKO065", "Vorgang"), [](const QString& t) {
             Kontenblatt b = blatt();
             b.zeilen[0].vorgang = t;
             return layoutKontenblaetter({b}, kopf());
         }},
        {"Kontenblatt", "Beleg-Nr", core::feldBreite("VAKO065", "BelegNr"), [](const QString& t) {
             Kontenblatt b = blatt();
             b.zeilen[0].belegNr = t;
             return layoutKontenblaetter({b}, kopf());
         }},
        {"Kontenblatt", "Konto-Bezeichnung", core::feldBreite("VAKO022", "KontoBez"), [](const QString& t) {
             Kontenblatt b = blatt();
             b.bezeichnung = t;
             return layoutKontenblaetter({b}, kopf());
         }},
        {"Summen und Salden", "Konto-Bezeichnung", core::feldBreite("VAKO022", "KontoBez"), [](const QString& t) {
             SummenListe l = summen();
             // The prefix holds no W, so it does not disturb the count made in the loop.
             l.konten[0].bezeichnung = "BA " + t;
             return layoutSummenListe(l, kopf(), nullptr);
         }},
        {"Kontroll-Liste", "Text", core::feldBreite("VAKO065", "Vorgang"), [](const QString& t) {
             JournalListe l = journal(JournalArt::Kontroll);
             l.zeilen[0].vorgang = t;
             return layoutJournalListe(l, kopf(), "1200");
         }},
        {"Rechnung", "Kurz", 40, [](const QString& t) {
             RechDokument d = rechnung();
             d.positionen[0].kurzText = t;
             return layoutDokument(d);
         }},
        {"Angebot", "Kurz", 40, [](const QString& t) {
             RechDokument d = rechnung();
             d.art = QLatin1Char('A');
             d.positionen[0].kurzText = t;
             return layoutDokument(d);
         }},
        {"Rechnung", "Art.-Nr", core::feldBreite("VAKO060", "ArtNr"), [](const QString& t) {
             RechDokument d = rechnung();
             d.positionen[0].artNr = t;
             return layoutDokument(d);
         }},
        {"Angebot", "Art.-Nr", core::feldBreite("VAKO060", "ArtNr"), [](const QString& t) {
             RechDokument d = rechnung();
             d.art = QLatin1Char('A');
             d.positionen[0].artNr = t;
             return layoutDokument(d);
         }},
        {"Rechnung", "Beschreibung", core::feldBreite("VAKO046", "LangText"), [](const QString& t) {
             RechDokument d = rechnung();
             d.positionen[0].beschreibung = t;
             return layoutDokument(d);
         }},
    };
    for (const Fall& f : faelle) {
        // A length of 0 would leave the field empty and divide by zero in the remainder below.
        // ASSERT ends the whole test here, so the cases after it do not run.
        ASSERT_GT(f.zeichen, 0) << f.druck << ", " << f.feld;
        const report::Document lang = f.dokument(voll(f.zeichen));
        // The document with the empty field gives the number of W the page prints anyway, for
        // example in a fixed label.
        const QString ohne = pdfprobe::textOf(f.dokument(QString())), mit = pdfprobe::textOf(lang);
        EXPECT_EQ(kaestenMit(lang, voll(f.zeichen)).zuSchmal, 0) << f.druck << ", " << f.feld << ": a line wider than its box";
        // every place that prints the field prints all of it
        const qsizetype mehr = mit.count(QLatin1Char('W')) - ohne.count(QLatin1Char('W'));
        // With 40 characters, one place printing the field adds 40 and two places add 80; a single
        // lost letter leaves 39 or 79 and fails. The test for more than 0 is needed because 0 also
        // divides evenly when the field is not printed at all.
        EXPECT_TRUE(mehr > 0 && mehr % f.zeichen == 0) << f.druck << ", " << f.feld << ": " << mehr << " of " << f.zeichen << "\n" << mit.toStdString();
    }
}

// Every printout with money, each of its fields at the widest its column holds at once (the largest amount
// with its sign, the longest text): the texts of neighbouring boxes keep a visible gap on the laid-out page,
// and each amount is a word of its own in the PDF, never joined to its neighbour. Where one figure is
// worked out of others (a balance, an opening balance beside its sums), a second case makes that one wide.
TEST(PapierAbstand, NeighbouringTextsKeepAGapAtTheirWidest) {
    const Decimal k = kleinster(), g = groesster();
    // A run of W exactly as long as the schema lets the column be.
    const auto lang = [](const char* tabelle, const char* feld) { return voll(core::feldBreite(tabelle, feld)); };
    // The list printouts share this head with long sort and company texts, so the page head is
    // under the same pressure as the columns. Reminder and invoice take no such head.
    ListenKopf breit = kopf();
    breit.sortierung = voll(60);
    breit.betrieb = "Betrieb: " + voll(40);
    // The factories in this test capture by reference, which holds because they are called only
    // within this function, while k, g and breit still exist.
    const auto kb = [&](bool op, bool saldo) {
        Kontenblatt b = blatt();
        b.bezeichnung = lang("VAKO022", "KontoBez");
        BlattZeile& z = b.zeilen[0];
        z.belegNr = lang("VAKO065", "BelegNr");
        z.vorgang = lang("VAKO065", "Vorgang");
        z.gKonto = lang("VAKO065", "GKonto");
        z.vKonto = lang("VAKO065", "VKonto");
        // Ten digits, more than a 32-bit integer can hold, hence the LL suffix.
        z.referenzNr = 9999999999LL;
        z.betrag = z.offen = k;
        b.konto = z.vKonto;
        // One line fills either the debit or the credit column, so a copy with the opposite sign
        // fills the other. `z` must not be used once the copy is appended, as the append may move
        // the list's elements.
        BlattZeile haben = z;
        haben.betrag = g;
        haben.fortgesetzt = true;   // italics
        b.zeilen << haben;
        b.soll = k;
        // With both sums at their widest the balance is 0.00 and narrow. A credit of one cent
        // makes it -99999999999999.98, at the price of a narrow credit sum, hence the two cases.
        b.haben = saldo ? kCent : g;
        b.anfangsbestand = b.offen = k;
        return layoutKontenblaetter({b}, breit, op);
    };
    const auto sl = [&](bool saldo, bool nk) {
        SummenListe l = summen();
        KontoSumme& s = l.konten[0];
        s.konto = "9999999999";
        s.kontoBez = lang("VAKO022", "KontoBez");
        s.bezeichnung = "BA " + s.kontoBez;
        s.soll = k;
        s.haben = saldo ? kCent : g;
        s.nebenkosten = nk;
        // The totals repeat the only account's sums, so the `saldo` switch acts on the account's
        // balance and on the period's balance alike.
        l.soll = s.soll;
        l.haben = s.haben;
        UStVoranmeldung u = ust();
        u.steuerfrei = k;
        u.saetze[0] = UStSatz{19, k, k, k, saldo ? kCent : g};
        return layoutSummenListe(l, breit, &u, nk);
    };
    const auto eu = [&](bool saldo) {
        EuerListe l = euer();
        l.zeilen[0].bezeichnung = lang("VAKO022", "KontoBez");
        // The second line carries the wide expense, as the first has none. Its label is copied
        // into the new line before the append.
        l.zeilen << EuerZeile{"4000", l.zeilen[0].bezeichnung, Decimal(0, 2), g};
        l.zeilen[0].einnahmen = saldo ? g : kCent;
        // Equal totals cancel to 0.00; income of one cent against the largest expenses gives a
        // surplus of -99999999999999.98.
        l.einnahmen = saldo ? kCent : g;
        l.ausgaben = g;
        return layoutEinnahmenUeberschuss(l, breit);
    };
    const auto jl = [&](JournalArt art, bool saldo) {
        JournalListe l = journal(art);
        JournalZeile& z = l.zeilen[0];
        z.vorgang = lang("VAKO065", "Vorgang");
        z.vKonto = lang("VAKO065", "VKonto");
        z.gKonto = lang("VAKO065", "GKonto");
        z.referenzNr = z.journalNr = 9999999999LL;
        z.erlKz = "S";   // cancelled: italics
        z.betrag = k;
        // Copied after the shared fields are filled, so both lines are equally wide and differ
        // only in sign and mark; the upright and the italic type are thus both measured.
        JournalZeile haben = z;
        haben.betrag = g;
        haben.erlKz.clear();
        l.zeilen << haben;
        l.soll = k;
        l.haben = saldo ? kCent : g;
        l.anfangsbestand = l.bestand = k;
        return layoutJournalListe(l, breit, "1200");
    };
    const auto ma = [&] {
        MahnBrief b = mahnung();
        MahnPosten& p = b.posten[0];
        p.jahr = 9999;
        // The largest 32-bit signed integer, ten digits long.
        p.nr = 2147483647;
        p.stufe = 9;
        p.reBetrag = p.offen = p.gebuehr = p.zins = p.summe = b.summe = k;
        return layoutMahnung(b);
    };
    const auto re = [&](QChar art) {
        RechDokument d = rechnung();
        d.art = art;
        DokPosition& p = d.positionen[0];
        p.artNr = lang("VAKO060", "ArtNr");
        p.kurzText = voll(40);
        // Quantity, factor and tax rate take the widest negative value as well, which no real
        // invoice would show together; what counts is that each column is full beside its
        // neighbours.
        p.betrag = p.anzahl = p.faktor = p.steuer = p.netto = k;
        d.summen.nettoGesamt = d.summen.mwst[1] = d.summen.brutto = k;
        return layoutDokument(d);
    };
    struct Fall {
        const char* druck;
        std::function<report::Document()> dokument;
    };
    // The second entry for a printout differs only in the switch that makes its balance wide.
    const std::vector<Fall> faelle{
        {"Kontenblatt", [&] { return kb(false, false); }},
        {"Kontenblatt, Saldo", [&] { return kb(false, true); }},
        {"Offene Posten", [&] { return kb(true, false); }},
        {"Summen und Salden, USt", [&] { return sl(false, false); }},
        {"Summen und Salden, Saldo", [&] { return sl(true, false); }},
        {"NK-Abrechnung", [&] { return sl(false, true); }},
        {"Einnahmen-Überschuss", [&] { return eu(false); }},
        {"Einnahmen-Überschuss, Überschuss", [&] { return eu(true); }},
        {"Kontroll-Liste", [&] { return jl(JournalArt::Kontroll, false); }},
        {"Kontroll-Liste, Saldo", [&] { return jl(JournalArt::Kontroll, true); }},
        {"Kassenbuch", [&] { return jl(JournalArt::Kasse, false); }},
        {"Rechnungs-Journal", [&] { return jl(JournalArt::Rechnungen, false); }},
        {"Mahnung", ma},
        {"Rechnung", [&] { return re(QLatin1Char('E')); }},
        {"Angebot", [&] { return re(QLatin1Char('A')); }},
    };
    // The digits without a sign, which the largest positive and the largest negative amount have
    // in common.
    const QString ziffern = festBetrag(g);
    for (const Fall& f : faelle) {
        // The gap check is not told which printout it is looking at; the trace adds the name to
        // failures reported from inside it.
        SCOPED_TRACE(f.druck);
        abstand::pruefe(f.dokument(), ziffern);
    }
}
