/*
 * Turns finished bookkeeping figures into A4 print documents: account totals, income against
 * expenses, account sheets and a VAT return page. The list layouts flatten their data into rows of
 * named values, place fields on the bands of a report::Report whose callbacks read those names
 * back, and end in report::layout(). listenRahmen() supplies the shared page, title and footer,
 * and summenLayout() the table used by both the totals list and the income list. Column totals
 * arrive ready in the list objects and are not added up from the printed rows, so rows and totals
 * must come from the same data.
 */
#include "accounting/BuchListen.h"

#include "report/Layout.h"
#include "report/Report.h"

#include <QGuiApplication>

#include <optional>

// The bands of the bookkeeping lists, A4 portrait, body 190 mm.
namespace accounting {

using platform::Decimal;

// For print only. The value is rounded first and the point then becomes a comma, so 12.34 prints
// as "12,34"; no thousands separator is added here.
QString festBetrag(const Decimal& d) { return d.rounded(2).toString().replace(QLatin1Char('.'), QLatin1Char(',')); }

namespace {

QString zeitraumText(const QDate& von, const QDate& bis) {
    const QString v = von.toString(QStringLiteral("dd.MM.yyyy"));
    return bis.isValid() && bis != von ? v + QStringLiteral(" - ") + bis.toString(QStringLiteral("dd.MM.yyyy")) : v;
}

} // namespace

// The application name is read at the time of the call, so it has to be set before a list is laid
// out.
QString listenFuss() {
    return QStringLiteral("Erstellt mit %1 – Buchhaltung").arg(QGuiApplication::applicationDisplayName());
}

QString ListenKopf::zeitraum() const { return zeitraumText(von, bis); }

QString ListenKopf::buchZeitraum() const { return zeitraumText(buchVon, buchBis); }

namespace {

// A4 is 210 mm wide and the margins take 10 mm on each side, which leaves the 190 mm that x plus
// width of a field may reach. The title lines share the band by their y values, so a new line
// needs a free strip there.
void listenRahmen(report::Report& r, const ListenKopf& k, const QString& zeitraumLabel, bool seiten = true) {
    r.setTitle(k.liste).setAuthor(k.firma);
    r.setPage(QPageSize::A4).setMargins(10);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSizeF(8);
    r.setFont(f);
    auto& t = r.title().height(26);
    t.text({0, 0, 120, 6}, k.firma).bold().size(11);
    t.text({0, 6, 120, 7}, k.liste).bold().size(13);
    t.text({0, 13, 90, 5}, k.sortierung);
    t.text({0, 18, 90, 5}, k.betrieb);
    t.text({130, 0, 60, 5}, k.gedruckt.toString(QStringLiteral("dd.MM.yyyy hh:mm"))).align(Qt::AlignRight);
    // The logo box ends at y 17, just above the period line at 18. The path is copied into the
    // callback, which therefore does not depend on k.
    if (!k.logo.isEmpty()) t.pictureFile({150, 5, 40, 12}, [logo = k.logo](const report::Context&) { return logo; });
    t.text({90, 18, 100, 5}, zeitraumLabel + QLatin1Char(' ') + k.zeitraum()).align(Qt::AlignRight);
    r.pageFooter().height(6).text({0, 1, 120, 4}, listenFuss()).size(6);
    // ustSeite() passes false here: it is laid out apart from the list it is appended to and
    // carries no page number.
    if (seiten) r.pageFooter().pageNumber({130, 1, 60, 4}).align(Qt::AlignRight);
}

report::Document ustSeite(const UStVoranmeldung& u, const ListenKopf& k) {
    report::Report r;
    // Title and sort text are changed on a copy, because the caller's header belongs to the list
    // printed before this page.
    ListenKopf kopf = k;
    kopf.liste = QStringLiteral("Umsatzsteuer-Voranmeldung");
    kopf.sortierung.clear();
    listenRahmen(r, kopf, QStringLiteral("Ausgabe-Periode"), false);   // a page of its own after the list
    r.title().text({0, 23, 190, 5}, QStringLiteral("(Buchungen bis einschliesslich ") + k.gedruckt.date().toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char(')'));
    QList<QVariantMap> zeilen;
    // Rows print in the order of these calls. "L" and "W" are the keys the two detail fields below
    // read back, so both places must change together.
    auto zeile = [&](const QString& label, const Decimal& wert) {
        zeilen << QVariantMap{{QStringLiteral("L"), label}, {QStringLiteral("W"), festBetrag(wert)}};
    };
    zeile(QStringLiteral("Umsätze USt-Frei"), u.steuerfrei);
    // Three lines per tax rate: turnover, discounts and tax. A rate of 19 starts with "Umsätze 19
    // % MWSt:". The input tax of the same rates follows only after the two totals, hence the
    // second loop further down.
    for (const UStSatz& s : u.saetze) {
        const QString p = QString::number(s.prozent);
        zeile(QStringLiteral("Umsätze ") + p + QStringLiteral(" % MWSt:"), s.umsatz);
        zeile(QStringLiteral("gew. Sconti ") + p + QStringLiteral(" % MWSt:"), s.skonti);
        zeile(QStringLiteral("MWSt ") + p + QStringLiteral(" %:"), s.steuer);
    }
    zeile(QStringLiteral("Gesamtumsatz (netto):"), u.gesamtUmsatz());
    zeile(QStringLiteral("Umsatzsteuer gesamt:"), u.gesamtSteuer());
    for (const UStSatz& s : u.saetze)
        zeile(QStringLiteral("Vorsteuer ") + QString::number(s.prozent) + QStringLiteral(" % MWSt:"), s.vorsteuer);
    zeile(QStringLiteral("Vorsteuerbeträge:"), u.gesamtVorsteuer());
    // "Anmeldebetrag:" prints once, in its frame below the lines
    r.setRows(zeilen);
    // to pay: black in a red frame; a refund: green in a green frame
    const bool zahlen = u.anmeldebetrag() >= Decimal(0, 2);
    // Zero falls on the paying side, because the test above is >=. Green is left for amounts below
    // zero.
    const QColor gruen(0, 128, 0);
    r.detail().height(5).text({0, 0, 80, 5}, [](const report::Context& c) { return c.str(QStringLiteral("L")); });
    r.detail().text({80, 0, 40, 5}, [](const report::Context& c) { return c.str(QStringLiteral("W")); }).align(Qt::AlignRight).singleLine();
    r.summary().height(10).text({0, 3, 80, 6}, QStringLiteral("Anmeldebetrag:")).bold().align(Qt::AlignLeft | Qt::AlignVCenter);
    // The amount and the box drawn after it use the same rectangle {80, 3, 40, 6}. Moving one
    // means moving the other.
    r.summary()
        .text({80, 3, 40, 6}, festBetrag(u.anmeldebetrag()))
        .singleLine()
        .bold()
        .align(Qt::AlignRight | Qt::AlignVCenter)
        .padding(1.5)
        .color(zahlen ? QColor(Qt::black) : gruen);
    r.summary().box({80, 3, 40, 6}, 0.4).color(zahlen ? QColor(Qt::red) : gruen);
    return report::layout(r);
}

// Copies the pages only. Whatever else the second document holds is not taken over, so the
// settings of the first one stand for the joined result.
void haengeAn(report::Document& d, const report::Document& weitere) {
    for (const auto& p : weitere.pages) d.pages.push_back(p);
}

// Each row needs the keys Konto, Bez, Soll, Haben and Saldo as finished text. The sums are printed
// with the sign they arrive with, so the caller settles signs for rows and totals alike. When
// nebenkosten is set, the cost split takes the place of the account legend.
report::Document summenLayout(const QList<QVariantMap>& zeilen, const ListenKopf& k, const QString& sollTitel, const QString& habenTitel,
                              const QString& saldoLabel, const Decimal& soll, const Decimal& haben, const Decimal& saldo, bool erklaerung,
                              const std::optional<Decimal>& nebenkosten = std::nullopt) {
    report::Report r;
    listenRahmen(r, k, QStringLiteral("Ausgabezeitraum:"));
    r.setRows(zeilen);
    // The columns are 20, 80, 30, 30 and 30 mm wide, 190 in sum. Header, detail and summary repeat
    // these x values and have to be kept in step.
    auto& h = r.columnHeader().height(6);
    h.text({0, 0, 20, 5}, QStringLiteral("Konto")).bold();
    h.text({20, 0, 80, 5}, QStringLiteral("Konto-Bezeichnung")).bold();
    h.text({100, 0, 30, 5}, sollTitel).bold().align(Qt::AlignRight);
    h.text({130, 0, 30, 5}, habenTitel).bold().align(Qt::AlignRight);
    h.text({160, 0, 30, 5}, QStringLiteral("SUMME")).bold().align(Qt::AlignRight);
    h.rule(5.5);
    // Makes a callback that fetches one named value of the current row. The name is held as a
    // QString copy inside the callback.
    auto feld = [](const char* name) { return [n = QString::fromLatin1(name)](const report::Context& c) { return c.str(n); }; };
    auto& d = r.detail().height(4.5);
    d.text({0, 0, 20, 4.5}, feld("Konto"));
    d.text({20, 0, 80, 4.5}, feld("Bez"));
    d.text({100, 0, 30, 4.5}, feld("Soll")).align(Qt::AlignRight).singleLine();
    d.text({130, 0, 30, 4.5}, feld("Haben")).align(Qt::AlignRight).singleLine();
    d.text({160, 0, 30, 4.5}, feld("Saldo")).align(Qt::AlignRight).singleLine();
    // The height depends on erklaerung alone, so a caller that passes nebenkosten must set
    // erklaerung as well to get room for the split.
    auto& s = r.summary().height(erklaerung ? 40 : 14);
    s.rule(0.5);
    s.text({100, 1, 30, 5}, festBetrag(soll)).bold().align(Qt::AlignRight).singleLine();
    s.text({130, 1, 30, 5}, festBetrag(haben)).bold().align(Qt::AlignRight).singleLine();
    s.text({100, 7, 60, 5}, saldoLabel).bold().align(Qt::AlignRight);
    s.text({160, 7, 30, 5}, festBetrag(saldo)).bold().align(Qt::AlignRight).singleLine();
    if (nebenkosten) {
        // the running costs are shared 80 % to the practice and 20 % to the company
        const Decimal nk = *nebenkosten < Decimal(0, 2) ? -*nebenkosten : *nebenkosten;
        // The costs count as a positive amount whatever their sign. The second share is the
        // remainder rather than a rounded 20 %, so both always add up to the total: 250,00 gives
        // 200,00 and 50,00, and a cent lost or won by rounding lands in the second share.
        const Decimal praxis = (nk * Decimal(80, 0)).divided(Decimal::fromInt(100), 2), gmbh = nk - praxis;
        const Decimal zwoelf = Decimal::fromInt(12);
        s.text({0, 14, 60, 5}, QStringLiteral("NEBENKOSTEN:")).bold();
        s.text({0, 20, 50, 5}, QStringLiteral("Nebenkosten gesamt:"));
        s.text({50, 20, 30, 5}, QStringLiteral("    ") + festBetrag(nk)).align(Qt::AlignRight).singleLine();
        s.text({0, 26, 50, 5}, QStringLiteral("Aufteilung:"));
        s.text({85, 20, 30, 5}, QStringLiteral("jährlich:")).align(Qt::AlignRight);
        s.text({145, 20, 30, 5}, QStringLiteral("monatlich:")).align(Qt::AlignRight);
        s.text({0, 31, 50, 5}, QStringLiteral("    Praxis (80%): "));
        s.text({85, 31, 30, 5}, festBetrag(praxis)).align(Qt::AlignRight).singleLine();
        // Each monthly figure is rounded on its own. 200,00 does not divide evenly by 12, so
        // twelve monthly amounts need not match the yearly one.
        s.text({145, 31, 30, 5}, festBetrag(praxis.divided(zwoelf, 2))).align(Qt::AlignRight).singleLine();
        s.text({0, 36, 50, 5}, QStringLiteral("      GmbH (20%): "));
        s.text({85, 36, 30, 5}, festBetrag(gmbh)).align(Qt::AlignRight).singleLine();
        s.text({145, 36, 30, 5}, festBetrag(gmbh.divided(zwoelf, 2))).align(Qt::AlignRight).singleLine();
    } else if (erklaerung) {
        s.text({0, 14, 60, 5}, QStringLiteral("Erklärung:")).bold();
        s.text({0, 20, 60, 20}, QStringLiteral("Bestandskonten\n    BA  Aktivkonto\n    BP  Passivkonto")).frame(0.2).padding(1);
        s.text({65, 20, 60, 20}, QStringLiteral("Erfolgskonten\n    EA Aufwandskonto\n    EE  Ertragskonto")).frame(0.2).padding(1);
    }
    return report::layout(r);
}

} // namespace

// With nk the list shows the names from the chart of accounts, marks the running-cost accounts and
// prints the cost split below. A null ust leaves out the VAT page.
report::Document layoutSummenListe(const SummenListe& l, const ListenKopf& k, const UStVoranmeldung* ust, bool nk) {
    QList<QVariantMap> zeilen;
    for (const KontoSumme& s : l.konten) {
        // The missing name is tested before the cost flag, so an account without a name shows the
        // "nicht angelegt" text even when it is flagged as running costs.
        const QString bez = !nk                  ? s.bezeichnung
                            : s.kontoBez.isEmpty() ? QStringLiteral("--> Konto nicht angelegt")
                            : s.nebenkosten        ? QStringLiteral("*NK ") + s.kontoBez
                                                   : QStringLiteral("  ") + s.kontoBez;
        // Soll is negated for print, in the rows and again in the total below: a stored -100.00
        // appears as 100,00. Haben and the balance keep their sign.
        zeilen << QVariantMap{{QStringLiteral("Konto"), s.konto},
                              {QStringLiteral("Bez"), QLatin1Char(' ') + bez},
                              {QStringLiteral("Soll"), festBetrag(-s.soll)},
                              {QStringLiteral("Haben"), festBetrag(s.haben)},
                              {QStringLiteral("Saldo"), festBetrag(s.saldo())}};
    }
    report::Document d = summenLayout(zeilen, k, QStringLiteral("SOLL"), QStringLiteral("HABEN"), QStringLiteral("Perioden-Saldo:"),
                                      -l.soll, l.haben, l.saldo(), true, nk ? std::optional<Decimal>(l.nebenkosten()) : std::nullopt);
    if (ust) haengeAn(d, ustSeite(*ust, k));
    return d;
}

// Works like the totals list but takes the expenses with their sign unchanged. Zero amounts in the
// rows stay blank, also a balance where income and expenses cancel out, while the totals in the
// summary print even when they are zero.
report::Document layoutEinnahmenUeberschuss(const EuerListe& l, const ListenKopf& k) {
    QList<QVariantMap> zeilen;
    const Decimal null(0, 2);
    for (const EuerZeile& z : l.zeilen)
        zeilen << QVariantMap{{QStringLiteral("Konto"), z.konto},
                              {QStringLiteral("Bez"), QLatin1Char(' ') + z.bezeichnung},
                              {QStringLiteral("Soll"), z.ausgaben.isZero() ? QString() : festBetrag(z.ausgaben)},
                              {QStringLiteral("Haben"), z.einnahmen.isZero() ? QString() : festBetrag(z.einnahmen)},
                              {QStringLiteral("Saldo"), (z.einnahmen - z.ausgaben).isZero() ? QString() : festBetrag(z.einnahmen - z.ausgaben)}};
    return summenLayout(zeilen, k, QStringLiteral("Ausgaben"), QStringLiteral("Einnahmen"), QStringLiteral("Überschuss:"), l.ausgaben,
                        l.einnahmen, l.ueberschuss(), false);
}

// Prints the sheets as one flat list of rows grouped by account. With op the two amount columns
// show amount and open amount instead of debit and credit, and the heading above each group is
// dropped.
report::Document layoutKontenblaetter(const QList<Kontenblatt>& blaetter, const ListenKopf& k, bool op) {
    report::Report r;
    listenRahmen(r, k, QStringLiteral("Ausgabe-Zeitraum:"));
    QList<QVariantMap> zeilen;
    // Leads from the account of a row back to its sheet, for the figures the rows do not carry.
    // The pointers refer into blaetter, which must stay unchanged until the layout is done. If two
    // sheets share an account number, the later one replaces the earlier.
    QHash<QString, const Kontenblatt*> nachKonto;
    for (const Kontenblatt& b : blaetter) {
        nachKonto.insert(b.konto, &b);
        // Without op the sign picks the column: -50.00 prints as 50,00 under SOLL, 50.00 under
        // HABEN, and zero leaves both blank. A sheet without lines adds no row and so forms no
        // group.
        for (const BlattZeile& z : b.zeilen)
            zeilen << QVariantMap{{QStringLiteral("Konto"), z.vKonto},
                                  {QStringLiteral("BDat"), z.bDat.toString(QStringLiteral("dd.MM.yyyy"))},
                                  {QStringLiteral("BelegNr"), z.belegNr},
                                  {QStringLiteral("GKonto"), z.gKonto},
                                  {QStringLiteral("Vorgang"), z.vorgang},
                                  {QStringLiteral("Ref"), z.referenzText()},
                                  {QStringLiteral("Soll"), op ? festBetrag(z.betrag) : z.betrag < Decimal(0, 2) ? festBetrag(-z.betrag) : QString()},
                                  {QStringLiteral("Haben"), op ? festBetrag(z.offen) : z.betrag > Decimal(0, 2) ? festBetrag(z.betrag) : QString()},
                                  {QStringLiteral("Weiter"), z.fortgesetzt ? 1 : 0}};
    }
    r.setRows(zeilen);
    auto& h = r.pageHeader().height(6);
    // Start, width and caption of the text columns. They end at 140, where the two amount columns
    // of 25 mm each begin; the detail fields below use the same positions.
    const QList<std::tuple<qreal, qreal, QString>> spalten{{0, 17, QStringLiteral("B-Datum")}, {17, 20, QStringLiteral("Beleg-Nr")},
                                                          {37, 12, QStringLiteral("Konto")},  {49, 13, QStringLiteral("GKonto")},
                                                          {62, 62, QStringLiteral("Vorgang")}, {124, 16, QStringLiteral("ReferenzNr")}};
    // a caption that fills its column is set smaller, not broken: "ReferenzNr" keeps its gap to "SOLL"
    for (const auto& [x, w, t] : spalten) h.text({x, 0, w, 5}, t).bold().singleLine();
    h.text({140, 0, 25, 5}, op ? QStringLiteral("Betrag") : QStringLiteral("SOLL")).bold().align(Qt::AlignRight);
    h.text({165, 0, 25, 5}, op ? QStringLiteral("offen") : QStringLiteral("HABEN")).bold().align(Qt::AlignRight);
    h.rule(5.5);
    auto feld = [](const char* name) { return [n = QString::fromLatin1(name)](const report::Context& c) { return c.str(n); }; };
    auto& g = r.groupBy(QStringLiteral("Konto"));
    if (!op) g.header().height(6).text({0, 1, 190, 5}, [nachKonto](const report::Context& c) {
        const Kontenblatt* b = nachKonto.value(c.str(QStringLiteral("Konto")));
        return c.str(QStringLiteral("Konto")) + QStringLiteral("  ") + (b ? b->bezeichnung : QString());
    }).bold();
    // The footer fields use the result without a null test. Each row's vKonto must therefore equal
    // the konto of a sheet in the list.
    auto blatt = [nachKonto](const report::Context& c) { return nachKonto.value(c.str(QStringLiteral("Konto"))); };
    auto& f = g.footer().height(12);
    f.rule(0.5);
    f.text({0, 1, 120, 5}, [blatt, op](const report::Context& c) {
        return c.str(QStringLiteral("Konto")) + (op ? QStringLiteral("  ") : QStringLiteral("  Summen/Salden ")) + blatt(c)->bezeichnung;
    }).bold();
    f.text({140, 1, 25, 5}, [blatt](const report::Context& c) { return festBetrag(blatt(c)->soll); }).bold().align(Qt::AlignRight).singleLine();
    f.text({165, 1, 25, 5}, [blatt](const report::Context& c) { return festBetrag(blatt(c)->haben); }).bold().align(Qt::AlignRight).singleLine();
    f.text({62, 6, 40, 5}, QStringLiteral("Saldo:"));
    f.text({102, 6, 38, 5}, [blatt](const report::Context& c) { return festBetrag(blatt(c)->saldo()); }).align(Qt::AlignRight).singleLine();
    f.text({140, 6, 25, 5}, op ? QStringLiteral("offen:") : QStringLiteral("Anfangsbestand:")).align(Qt::AlignRight);
    // The last figure follows its caption: the open sum with op, otherwise the opening balance.
    f.text({165, 6, 25, 5}, [blatt, op](const report::Context& c) { return festBetrag(op ? blatt(c)->offen : blatt(c)->anfangsbestand); })
        .align(Qt::AlignRight)
        .singleLine();
    auto& d = r.detail().height(4.5);
    // a transaction that goes on after the listed year prints in italics
    const report::Predicate weiter = [](const report::Context& c) { return c.toInt(QStringLiteral("Weiter")) == 1; };
    // The exact opposite of the predicate above. A row meets one of the two, so of the fields
    // placed on top of each other only one set shows.
    const report::Predicate normal = [](const report::Context& c) { return c.toInt(QStringLiteral("Weiter")) != 1; };
    // Italics are set per field and not per row, so each of these fields is placed twice at the
    // same spot, once upright and once slanted, and the predicate picks one.
    for (const bool kursiv : {false, true}) {
        const report::Predicate& wann = kursiv ? weiter : normal;
        d.text({0, 0, 17, 4.5}, feld("BDat")).italic(kursiv).visibleIf(wann);
        d.text({17, 0, 20, 4.5}, feld("BelegNr")).italic(kursiv).visibleIf(wann);
        // Starts with no height and is the one field here allowed to grow, since the transaction
        // text can be longer than its column.
        d.text({62, 0, 62, 0}, feld("Vorgang")).grow().italic(kursiv).visibleIf(wann);
        d.text({124, 0, 16, 4.5}, feld("Ref")).italic(kursiv).visibleIf(wann);
        d.text({140, 0, 25, 4.5}, feld("Soll")).align(Qt::AlignRight).singleLine().italic(kursiv).visibleIf(wann);
        d.text({165, 0, 25, 4.5}, feld("Haben")).align(Qt::AlignRight).singleLine().italic(kursiv).visibleIf(wann);
    }
    // The account columns are placed once and stay upright for both kinds of row.
    d.text({37, 0, 12, 4.5}, feld("Konto"));
    d.text({49, 0, 13, 4.5}, feld("GKonto"));
    return report::layout(r);
}

} // namespace accounting
