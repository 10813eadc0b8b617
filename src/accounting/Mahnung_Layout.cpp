/*
 * Builds the dunning letter as one report and returns it laid out. The letter's rows are first
 * turned into maps of ready text, then each band is described in turn: letter head, header for
 * later pages, column titles, detail row, total and footer. One table of columns feeds both the
 * titles and the detail cells, so they share their x positions, and its field names must match the
 * keys of the row maps. The layout itself comes last, once all bands are in place.
 */
#include "accounting/Mahnung.h"

#include "report/Report.h"

// The bands of the dunning letter, A4 portrait in millimetres, body 197 mm.
namespace accounting {

report::Document layoutMahnung(const MahnBrief& b) {
    using report::Context;
    report::Report r;
    r.setTitle(b.dokumentName).setAuthor(QStringLiteral("QVX"));
    r.setPage(QPageSize::A4).setMargins(6.35);
    QFont basis(QStringLiteral("DejaVu Sans"));
    basis.setPointSizeF(9);
    r.setFont(basis);
    const RechDokument& k = b.kopf;

    // All values are formatted here, so the bands only place text. The invoice number is year and
    // number side by side: 2024 and 17 give "202417".
    QList<QVariantMap> zeilen;
    for (const MahnPosten& p : b.posten)
        zeilen << QVariantMap{{QStringLiteral("ReDat"), p.reDat.toString(QStringLiteral("dd.MM.yyyy"))},
                              {QStringLiteral("ReNr"), QString::number(p.jahr) + QString::number(p.nr)},
                              {QStringLiteral("ReBetrag"), betragText(p.reBetrag)},
                              {QStringLiteral("Offen"), betragText(p.offen)},
                              {QStringLiteral("Faellig"), p.erstFaellig.toString(QStringLiteral("dd.MM.yyyy"))},
                              {QStringLiteral("Stufe"), QString::number(p.stufe)},
                              {QStringLiteral("Gebuehr"), betragText(p.gebuehr)},
                              {QStringLiteral("Zins"), betragText(p.zins)},
                              {QStringLiteral("Summe"), betragText(p.summe)},
                              {QStringLiteral("Hinweis"), p.hinweis}};
    r.setRows(zeilen);

    report::Band& t = r.title();
    // The blocks below sit at fixed offsets; the lowest starts at 104 and is 5 high, so 112 leaves
    // 3 mm before the rows.
    t.height(112);
    t.text({0, 0, 115, 6}, k.firma1).bold().size(14).singleLine();
    t.text({0, 6, 115, 6}, k.firma2).bold().size(14).singleLine();
    t.text({0, 13, 115, 5}, k.firmaZeile).size(9).singleLine();
    // The callback holds its own copy of the path. 150 + 47 ends at 197, flush with the right body
    // edge.
    if (!k.logo.isEmpty()) t.pictureFile({150, 0, 47, 24}, [f = k.logo](const Context&) { return f; });
    t.text({0, 38, 95, 4}, k.absender).size(7).singleLine();
    t.line(QLineF(0, 42.2, 95, 42.2), 0.2);
    t.text({0, 44, 95, 28}, k.anschrift.join(QLatin1Char('\n'))).size(11);
    t.text({120, 26, 77, 4}, k.email).size(8).align(Qt::AlignHCenter).singleLine();
    t.text({120, 30, 77, 4}, k.www).size(8).align(Qt::AlignHCenter).singleLine();
    t.box({120, 36, 77, 24}, 0.3);
    t.text({122, 37, 73, 5}, QStringLiteral("Bitte bei Bezahlung angeben:")).bold().size(9).singleLine();
    const QList<std::pair<QString, QString>> kasten{{QStringLiteral("Mahn-Ident:"), b.ident},
                                                    {QStringLiteral("Datum:"), b.datum.toString(QStringLiteral("dd.MM.yyyy"))},
                                                    {QStringLiteral("Kunden-Id:"), b.kundenId}};
    // Rows 5.5 mm apart, at 43, 48.5 and 54; the last ends at 59, just inside the frame that ends
    // at 60. A fourth row needs a taller frame.
    for (int i = 0; i < kasten.size(); ++i) {
        t.text({122, 43.0 + i * 5.5, 28, 5}, kasten[i].first).size(10).singleLine();
        t.text({150, 43.0 + i * 5.5, 45, 5}, kasten[i].second).bold().size(10).singleLine();
    }
    t.text({120, 62, 77, 4}, k.steuerNr).size(8).align(Qt::AlignHCenter).singleLine();
    t.text({120, 66, 77, 4}, k.ustId).size(8).align(Qt::AlignHCenter).singleLine();
    t.text({0, 80, 0, 9}, b.par.MaBez).bold().size(16).singleLine();
    t.text({0, 91, 0, 0}, b.par.MaText).size(10).grow();
    t.text({0, 104, 0, 5}, b.fuss).size(10).grow();

    report::Band& ph = r.pageHeader();
    // Page 1 already names the customer in the title band.
    ph.fromPage(2).height(18);
    ph.text({0, 0, 110, 6}, b.kundeName1).bold().size(11).singleLine();
    ph.text({0, 6, 110, 5}, b.kundeName2).size(10).singleLine();
    ph.text({0, 11, 110, 5}, QStringLiteral("Rechnung: -") + QString::number(b.lfdNr001)).size(9).singleLine();
    if (!k.logo.isEmpty()) ph.pictureFile({150, 0, 30, 12}, [f = k.logo](const Context&) { return f; });
    ph.pageNumber({182, 0, 15, 5}, QStringLiteral("Seite: {page}")).size(9).align(Qt::AlignRight);
    ph.rule(17, 0.3);

    // Position and width in millimetres, heading, key into the row map, and whether the text is
    // set to the right, as for amounts.
    struct Spalte {
        qreal x, w;
        const char *titel, *feld;
        bool rechts;
    };
    // The last column ends at 170 + 27 = 197, the full body width, so widening one column means
    // taking the space from another.
    const QList<Spalte> spalten{{0, 20, "Re-Datum", "ReDat", false},     {21, 22, "ReNr", "ReNr", false},
                                {43, 24, "Re-Betrag", "ReBetrag", true}, {67, 24, "davon offen", "Offen", true},
                                {93, 24, "Erst-Fälligkeit", "Faellig", false}, {117, 10, "Stufe", "Stufe", true},
                                {128, 20, "Gebühr", "Gebuehr", true},    {149, 20, "Zinsen", "Zins", true},
                                {170, 27, "OFFEN", "Summe", true}};
    report::Band& ch = r.columnHeader();
    ch.height(7);
    for (const Spalte& s : spalten)
        ch.text({s.x, 1, s.w, 5}, QString::fromUtf8(s.titel)).bold().size(8).singleLine().align(s.rechts ? Qt::AlignRight : Qt::AlignLeft);
    ch.rule(6.5, 0.3);

    report::Band& det = r.detail();
    det.height(6).keepTogether(true);
    // The callbacks are evaluated after this loop has ended, so each holds its key by value and
    // not the loop variable.
    for (const Spalte& s : spalten)
        det.text({s.x, 1, s.w, 4.5}, [n = QString::fromLatin1(s.feld)](const Context& c) { return c.str(n); })
            .size(8)
            .singleLine()
            .align(s.rechts ? Qt::AlignRight : Qt::AlignLeft);
    // The hint starts under the invoice number, where the cell text of the row ends (1 + 4.5), and
    // runs to the right edge.
    det.text({21, 5.5, 176, 0}, [](const Context& c) { return c.str(QStringLiteral("Hinweis")); }).size(7).grow().visibleIf([](const Context& c) {
        return !c.str(QStringLiteral("Hinweis")).isEmpty();
    });

    report::Band& su = r.summary();
    su.height(14).keepTogether(true);
    su.rule(1, 0.3);
    // The total comes with the letter and is not added up from the rows here.
    su.text({170, 2, 27, 5}, betragText(b.summe)).bold().align(Qt::AlignRight).singleLine();
    su.text({90, 8, 78, 5}, QStringLiteral("gesamter offener Betrag")).bold().singleLine();
    su.text({170, 8, 27, 5}, betragText(b.summe)).bold().align(Qt::AlignRight).singleLine();

    report::Band& pf = r.pageFooter();
    // With a management line the register line moves down from 15.5 to 19.5, and the band grows by
    // the same 4 mm.
    const bool gf = !b.geschaeftsfuehrung.isEmpty();
    pf.height(gf ? 26 : 22);
    pf.rule(0.5, 0.2);
    pf.text({0, 2, 0, 4}, b.fuss).size(8).singleLine();
    pf.text({0, 6, 0, 4}, k.bank1).size(8).singleLine();
    pf.text({0, 10, 0, 4}, k.bank2).size(8).singleLine();
    pf.rule(14.5, 0.2);
    if (gf) pf.text({0, 15.5, 170, 4}, b.geschaeftsfuehrung).size(8).singleLine();
    pf.text({0, gf ? 19.5 : 15.5, 170, 4}, k.registerZeile).size(8).singleLine();
    pf.pageNumber({170, 15.5, 27, 4}, QStringLiteral("Seite {page} von {pages}")).size(8).align(Qt::AlignRight);
    return report::layout(r);
}

} // namespace accounting
