/*
 * Turns a loaded document into laid-out pages. Each position becomes a map of mostly
 * ready-formatted texts, the bands describe where the fields of a row and the fixed texts go, and
 * the report layer does the paging at the very end. Nothing is read or written here; the amounts
 * come finished from the document. Most positions are fixed millimetres, while the summary is
 * stacked with a running height, so the order of its blocks is the order on paper.
 */
#include "accounting/RechDokument.h"

#include "report/Report.h"

// The bands of the invoice and offer document. Positions in millimetres on A4 portrait, body 197 mm.
namespace accounting {

using platform::Decimal;

namespace {

// Together the two reach the right edge of the body: 120 + 77 = 197.
constexpr qreal kRechts = 120;   // the right column of the title
constexpr qreal kBreite = 77;

// The keys are the contract with the detail band, which looks its fields up by these names; a key
// renamed on one side only no longer finds its value. The date stays a QDate and is formatted in
// the band, the numbers are already text.
QVariantMap positionsZeile(const DokPosition& p) {
    return {{QStringLiteral("LDat"), p.lDat},
            {QStringLiteral("ArtNr"), p.artNr},
            {QStringLiteral("Kurz"), p.kurzText},
            {QStringLiteral("Beschreibung"), p.beschreibung},
            {QStringLiteral("Betrag"), betragText(p.betrag)},
            {QStringLiteral("Anzahl"), zahlText(p.anzahl)},
            {QStringLiteral("Faktor"), zahlText(p.faktor)},
            {QStringLiteral("Steuer"), zahlText(p.steuer)},
            {QStringLiteral("Netto"), betragText(p.netto)}};
}

} // namespace

// Fills the report band by band and lays it out in the last statement. Offers and invoices share
// all bands and differ in labels, the position columns and what the summary prints.
report::Document layoutDokument(const RechDokument& d) {
    using report::Context;
    report::Report r;
    // A trial invoice shows PROBE in the box, the title line and the page header, where other
    // documents carry the placeholder. The report's title keeps the placeholder for a trial too.
    const QString nummer = d.art == QLatin1Char('P') ? QStringLiteral("PROBE") : kNummerPlatzhalter;
    const bool ang = d.angebot();
    r.setTitle(kNummerPlatzhalter).setAuthor(QStringLiteral("QVX"));
    // Two margins of 6.35 mm leave 210 - 12.7 = 197.3 mm of an A4 portrait page, just enough for
    // the 197 mm the bands use. The coordinates below do not change with the orientation.
    r.setPage(QPageSize::A4, d.ausrichtung).setMargins(6.35);
    QFont basis(QStringLiteral("DejaVu Sans"));
    basis.setPointSizeF(9);
    r.setFont(basis);

    QList<QVariantMap> zeilen;
    for (const DokPosition& p : d.positionen) zeilen << positionsZeile(p);
    r.setRows(zeilen);

    // ---- title, first page only
    report::Band& t = r.title();
    t.height(104);
    t.text({0, 0, 115, 6}, d.firma1).bold().size(14).singleLine();
    t.text({0, 6, 115, 6}, d.firma2).bold().size(14).singleLine();
    t.text({0, 13, 115, 5}, d.firmaZeile).size(9).singleLine();
    // The callback holds its own copy of the path and does not depend on the document after this
    // function.
    if (!d.logo.isEmpty()) t.pictureFile({150, 0, 47, 24}, [f = d.logo](const Context&) { return f; });
    t.text({0, 38, 95, 4}, d.absender).size(7).singleLine();
    t.line(QLineF(0, 42.2, 95, 42.2), 0.2);
    t.text({0, 44, 95, 28}, d.anschrift.join(QLatin1Char('\n'))).size(11);
    t.text({0, 73, 95, 5}, d.mailZeile).size(9).singleLine();
    t.text({kRechts, 26, kBreite, 4}, d.email).size(8).align(Qt::AlignHCenter).singleLine();
    t.text({kRechts, 30, kBreite, 4}, d.www).size(8).align(Qt::AlignHCenter).singleLine();
    t.box({kRechts, 36, kBreite, 24}, 0.3);
    t.text({kRechts + 2, 37, kBreite - 4, 5}, QStringLiteral("Bitte bei Bezahlung angeben:")).bold().size(9).singleLine();
    const QList<std::pair<QString, QString>> kasten{
        {ang ? QStringLiteral("Angebots-Nr:") : QStringLiteral("Rechnungs-Nr:"), nummer},
        {ang ? QStringLiteral("Ang.Datum:") : QStringLiteral("Rech.Datum:"), d.datum.toString(QStringLiteral("dd.MM.yyyy"))},
        {QStringLiteral("Kunden-Nr:"), d.kundenNr}};
    // Three rows 5.5 mm apart start at 43, 48.5 and 54; the last ends at 59, inside the box that
    // reaches from 36 to 60. A fourth row would need a taller box and the tax lines below moved
    // down.
    for (int i = 0; i < kasten.size(); ++i) {
        t.text({kRechts + 2, 43.0 + i * 5.5, 30, 5}, kasten[i].first).size(10).singleLine();
        t.text({kRechts + 33, 43.0 + i * 5.5, kBreite - 35, 5}, kasten[i].second).bold().size(10).singleLine();
    }
    t.text({kRechts, 62, kBreite, 4}, d.steuerNr).size(8).align(Qt::AlignHCenter).singleLine();
    t.text({kRechts, 66, kBreite, 4}, d.ustId).size(8).align(Qt::AlignHCenter).singleLine();
    t.text({0, 84, 0, 9}, d.titelZeile(nummer)).size(18).singleLine();
    t.text({0, 95, 0, 0}, d.textVor.join(QLatin1Char('\n'))).size(10).grow();

    // ---- page header from page 2 on
    report::Band& ph = r.pageHeader();
    ph.fromPage(2).height(14);
    ph.text({0, 0, 110, 6}, (ang ? QStringLiteral("Angebot: ") : QStringLiteral("Rechnung: ")) + nummer).bold().size(11).singleLine();
    // QList::value gives an empty text when there is no address line, where indexing would run out
    // of range.
    ph.text({0, 6, 110, 5}, d.anschrift.value(0).trimmed()).size(9).singleLine();
    if (!d.logo.isEmpty()) ph.pictureFile({150, 0, 30, 12}, [f = d.logo](const Context&) { return f; });
    ph.pageNumber({182, 0, 15, 5}, QStringLiteral("Seite: {page}")).size(9).align(Qt::AlignRight);
    ph.rule(13, 0.3);

    // ---- column header and positions
    struct Spalte {
        qreal x, w;
        const char* titel;
        bool rechts;
    };
    // The columns meet without gaps from the price on: 110 + 22 = 132, and so on up to 171 + 26 =
    // 197. The detail fields below repeat these x and width values by hand, so a column moved here
    // must be moved there as well, or headings and figures part.
    const QList<Spalte> spalten{{0, 20, ang ? "ArtNr" : "Datum", false},  {22, 88, ang ? "Bezeichnung" : "ArtNr/Bezeichnung", false},
                                {110, 22, "E-Betrag", true},             {132, 14, "Anz.", true},
                                {146, 13, "Fakt.", true},                {159, 12, "StKz", true},
                                {171, 26, "Betrag", true}};
    report::Band& ch = r.columnHeader();
    ch.height(7);
    for (const Spalte& s : spalten)
        ch.text({s.x, 1, s.w, 5}, QString::fromUtf8(s.titel)).bold().size(9).singleLine().align(s.rechts ? Qt::AlignRight : Qt::AlignLeft);
    ch.rule(6.5, 0.3);

    report::Band& det = r.detail();
    det.height(6).keepTogether(true);
    // Builds a callback that fetches the named value from the row being printed. The name is
    // copied into it, since the callback runs later, during layout.
    const auto feld = [](const char* name) { return [n = QString::fromLatin1(name)](const Context& c) { return c.str(n); }; };
    // number and short text wrap and take the description below them down
    if (ang) {
        // the number ends where the short text begins: a long one is set smaller, not over it
        det.text({0, 1, 27, 4.5}, feld("ArtNr")).singleLine();
        // 27 + 83 ends at 110, where the price column begins. Offers print no delivery date, which
        // leaves the number the wider field.
        det.text({27, 1, 83, 4.5}, feld("Kurz")).grow();
    } else {
        // A position without a valid date prints an empty field, as QDate gives an empty text
        // then.
        det.text({0, 1, 20, 4.5}, [](const Context& c) { return c.value(QStringLiteral("LDat")).toDate().toString(QStringLiteral("dd.MM.yyyy")); })
            .singleLine();
        det.text({22, 1, 25, 4.5}, feld("ArtNr")).grow();
        det.text({48, 1, 62, 4.5}, feld("Kurz")).grow();
    }
    // Hidden when empty, so that a position without a description does not print this second line.
    det.text({22, 5.5, 88, 0}, feld("Beschreibung")).size(8).grow().visibleIf([](const Context& c) {
        return !c.str(QStringLiteral("Beschreibung")).isEmpty();
    });
    det.text({110, 1, 22, 4.5}, feld("Betrag")).align(Qt::AlignRight).singleLine();
    det.text({132, 1, 14, 4.5}, feld("Anzahl")).align(Qt::AlignRight).singleLine();
    det.text({146, 1, 13, 4.5}, feld("Faktor")).align(Qt::AlignRight).singleLine();
    det.text({159, 1, 12, 4.5}, feld("Steuer")).align(Qt::AlignRight).singleLine();
    det.text({171, 1, 26, 4.5}, feld("Netto")).align(Qt::AlignRight).singleLine();

    // ---- summary
    report::Band& su = r.summary();
    su.height(10).keepTogether(true);
    su.rule(1, 0.3);
    // Top of the next summary line in millimetres. The blocks below print at this height and then
    // move it on, so a new block must do the same or the next one prints over it.
    qreal y = 3;
    // Invoices and the other non-offer documents always show their totals; an offer only when it
    // was asked for.
    const bool summen = !ang || d.mitSumme;
    // Prints one label and amount at the current height and moves on by 5 mm. It works on y by
    // reference.
    const auto zeile = [&](const QString& label, const QString& wert, bool fett = false) {
        su.text({95, y, 70, 5}, label).bold(fett).singleLine();
        su.text({165, y, 32, 5}, wert).bold(fett).align(Qt::AlignRight).singleLine();
        y += 5;
    };
    if (summen) {
        zeile(QStringLiteral("Summe netto"), betragText(d.summen.nettoGesamt));
        // Starts at 1 because slot 0 is the untaxed part: it is contained in the net total and has
        // no VAT line of its own.
        for (int slot = 1; slot <= 4; ++slot) {
            // only the rates the document uses
            if (d.summen.netto[slot].isZero()) continue;
            QString label = d.summen.saetze[slot].rounded(2).toString().replace(QLatin1Char('.'), QLatin1Char(',')) + QStringLiteral("% MWSt");
            if (slot >= 3) label += QStringLiteral(" (Sonder MWSt CORONA)");
            zeile(label, betragText(d.summen.mwst[slot]));
        }
        y += 1;
        // With one rate the net line is at 3, the VAT at 8 and the total at 14. The box then spans
        // 13.5 to 20, and the next text starts at 21, clear of the frame.
        su.box({93, y - 0.5, 104, 6.5}, 0.3);
        zeile(ang ? QStringLiteral("Angebots-Summe") : QStringLiteral("Rechnungs-Summe"), betragText(d.summen.brutto), true);
        y += 2;
    } else {
        su.text({0, y, 0, 5}, QStringLiteral("Alle angegebenen Preise verstehen sich zuzüglich der gesetzlichen MWSt (derzeit 19%)")).singleLine();
        y += 7;
    }
    // a credit note is paid out, not due; a direct debit is not paid by the customer; terms with a
    // discount say their date in the discount's line
    if (!ang && d.art != QLatin1Char('G') && !d.faellig.isNull() && d.zkond != 4 && !d.skonto())
        su.text({0, y, 0, 5}, QStringLiteral("Zahlbar bis: ") + d.faellig.toString(QStringLiteral("dd.MM.yyyy"))).singleLine(), y += 6;
    // Tied to the totals: an offer printed without a sum must not reveal it through the discount
    // amounts.
    if (summen)
        if (const auto s = d.skonto()) {
            const QString pz = zahlText(s->prozent) + QStringLiteral(" %");
            // Key 5 speaks of an amount that is debited, so it names no date. The values go in
            // with a single arg call, which fills all markers in one pass and leaves the percent
            // sign inside a value alone.
            su.text({0, y, 0, 5},
                    d.zkond == 5 ? QStringLiteral("Abzüglich %1 Skonto (%2 €) werden %3 € abgebucht.").arg(pz, betragText(s->betrag), betragText(s->zahlbetrag))
                                 : QStringLiteral("Bei Zahlung bis zum %1 abzüglich %2 Skonto (%3 €): %4 €")
                                       .arg(s->bis.toString(QStringLiteral("dd.MM.yyyy")), pz, betragText(s->betrag), betragText(s->zahlbetrag)))
                .singleLine();
            y += 6;
        }
    if (!d.lastschrift.isEmpty()) {
        su.text({0, y, 0, 0}, d.lastschrift.join(QLatin1Char('\n'))).grow();
        // Reserves 4.5 mm per entry of the list, so three entries move the following text down by
        // 13.5 mm.
        y += 4.5 * d.lastschrift.size();
    }
    // The last block, which is why y is not moved any more.
    if (!d.textNach.isEmpty()) su.text({0, y, 0, 0}, d.textNach.join(QLatin1Char('\n'))).size(10).grow();

    // ---- page footer on every page: a one-page invoice carries its terms and bank lines too
    report::Band& pf = r.pageFooter();
    pf.height(22);
    pf.rule(0.5, 0.2);
    pf.text({0, 2, 0, 4}, d.zahlBedZeile).size(8).singleLine();
    pf.text({0, 6, 0, 4}, d.bank1).size(8).singleLine();
    pf.text({0, 10, 0, 4}, d.bank2).size(8).singleLine();
    pf.rule(14.5, 0.2);
    pf.text({0, 15.5, 170, 4}, d.registerZeile).size(8).singleLine();
    // Starts at 170, where the register line to its left ends, and runs to the body's edge at 197.
    pf.pageNumber({170, 15.5, 27, 4}, QStringLiteral("Seite {page} von {pages}")).size(8).align(Qt::AlignRight);

    return report::layout(r);
}

} // namespace accounting
