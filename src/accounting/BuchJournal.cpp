/*
 * Reads rows of a booking journal for a period and lays them out as a printable A4 list. The
 * reading step turns the selection into SQL conditions that depend on the list kind, copies each
 * row into a line record, adds up debit and credit, and fetches opening and closing balances with
 * separate sums. The layout step works only on that finished result and the header data, so it
 * needs no database and must run second. Both steps share one sign rule: a negative amount is
 * debit (Soll), a positive one credit (Haben), and debit figures and balances are negated before
 * they are shown.
 */
#include "accounting/BuchJournal.h"

#include "accounting/Journal.h"
#include "core/DataModule.h"
#include "db/Conditions.h"
#include "db/Connection.h"
#include "report/Layout.h"
#include "report/Report.h"

namespace accounting {

using platform::Decimal;

namespace {

// Takes the day from whatever type the database driver delivers: a timestamp, a date, or text
// whose first ten characters are read as yyyy-MM-dd. Text that doesn't parse, including empty
// text, gives an invalid QDate.
QDate journalTag(const QVariant& v) {
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
    if (v.typeId() == QMetaType::QDate) return v.toDate();
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}

// Adds up Betrag over the rows matching w. PostgreSQL sums the column directly; other engines
// round each row to whole cents first and sum integers, so no floating-point error builds up over
// many rows. For example 12.34 and 0.10 become 1234 + 10 = 1244, which is read back with two
// decimals as 12.44. On that path a NULL sum, which SQL returns when no row matches, becomes 0.
Decimal journalSumme(core::TDataModule01& dm, const QString& journal, const db::Conditions& w) {
    const bool pg = dm.db().engine() == db::Engine::PostgreSQL;
    const QVariant v = dm.db().scalar(QStringLiteral("SELECT ") +
                                          (pg ? QStringLiteral("SUM(Betrag)") : QStringLiteral("SUM(CAST(ROUND(Betrag*100) AS INTEGER))")) +
                                          QStringLiteral(" FROM ") + journal + w.where(),
                                      w.binds());
    return pg ? Decimal::fromDb(v, 2) : Decimal(v.isNull() ? 0 : v.toLongLong(), 2);
}

} // namespace

// Builds the row filter and the sort order by list kind, reads the rows once while totalling them,
// then runs up to two further sums for the balances. Journal and invoice table names go straight
// into the SQL text, while the filter values travel as binds.
JournalListe journalListe(core::TDataModule01& dm, const QString& journal, const QString& rechnungen, JournalArt art,
                          const JournalAuswahl& a) {
    db::Conditions w(dm.db().dialect());
    w.isNull(QStringLiteral("LoeDat"));
    // The IS NULL part is needed because in SQL a comparison with NULL is not true, so rows
    // without a mark would otherwise drop out of the cash list.
    if (art == JournalArt::Kasse) w.add(QStringLiteral("(ErlKz IS NULL OR (ErlKz<>'S' AND ErlKz<>'L'))"));
    if (!a.betrieb.isEmpty()) w.equals(QStringLiteral("Betrieb"), a.betrieb);
    if (a.finanz) w.add(finanzBedingung(a.finanz));
    QString order;
    // For the invoice list the period applies to the invoice date, not to the booking. Bookings
    // are found through their ReferenzNr, so a payment booked after the period still appears if
    // its invoice falls inside it.
    if (art == JournalArt::Rechnungen) {
        db::Conditions r(dm.db().dialect());
        r.days(QStringLiteral("ReDat"), a.von, a.bis);
        r.notNull(QStringLiteral("ReferenzNr"));
        w.add(QStringLiteral("ReferenzNr IN (SELECT ReferenzNr FROM ") + rechnungen + r.where() + QLatin1Char(')'), r.binds());
        // Sorting by ReferenzNr first keeps the rows of one reference together, which the grouping
        // in the layout relies on.
        order = QStringLiteral("ReferenzNr, JournalNr");
    } else {
        // sorted by transaction the list shows whole transactions: every row of those found in the period
        const bool ganz = art == JournalArt::Kontroll && a.sortierung == 4;
        db::Conditions b(dm.db().dialect());
        b.days(QStringLiteral("BDat"), a.von, a.bis);
        b.days(QStringLiteral("BuchDat"), a.buchVon, a.buchBis);
        if (!a.kontoVon.trimmed().isEmpty()) b.compare(QStringLiteral("VKonto"), QStringLiteral(">="), a.kontoVon.trimmed());
        if (!a.kontoBis.trimmed().isEmpty()) b.compare(QStringLiteral("VKonto"), QStringLiteral("<="), a.kontoBis.trimmed());
        // The period and account limits move into a subselect here, so one matching row brings in
        // its whole transaction. With both account limits at 1000, a transaction booked on 1000
        // and 8400 shows both rows. The subselect repeats the LoeDat test so that a deleted row
        // can't pull in its transaction; the outer conditions still apply to every row shown.
        if (ganz) {
            b.isNull(QStringLiteral("LoeDat"));
            w.add(QStringLiteral("ReferenzNr IN (SELECT ReferenzNr FROM ") + journal + b.where() + QLatin1Char(')'), b.binds());
        } else {
            w.add(b);
        }
        static const QStringList ordnungen{QStringLiteral("BDat, ReferenzNr, JournalNr"), QStringLiteral("BuchDat, ReferenzNr, JournalNr"),
                                           QStringLiteral("VKonto, BDat, ReferenzNr, JournalNr"),
                                           QStringLiteral("GKonto, BDat, ReferenzNr, JournalNr"), QStringLiteral("ReferenzNr, JournalNr")};
        // The cash list ignores the chosen sorting and runs by document date. For the control list
        // sortierung is the index into the list, and a value outside 0 to 4 falls back to the
        // BuchDat order.
        order = art == JournalArt::Kasse ? ordnungen.at(0) : ordnungen.value(a.sortierung, ordnungen.at(1));
    }
    JournalListe out;
    out.art = art;
    qint64 letzteRef = -1;
    QDate letzterTag;
    for (const db::Row& r : dm.db().select(QStringLiteral("SELECT BDat, BuchDat, BelegNr, VKonto, GKonto, Vorgang, ErlKz, ReferenzNr, JournalNr, "
                                                          "Betrag FROM ") +
                                               journal + w.where() + QStringLiteral(" ORDER BY ") + order + QStringLiteral(", SLfdNr"),
                                           w.binds())) {
        JournalZeile z;
        z.bDat = journalTag(r.value(QStringLiteral("BDat")));
        z.buchDat = r.value(QStringLiteral("BuchDat")).toDateTime();
        z.belegNr = r.str(QStringLiteral("BelegNr"));
        z.vKonto = r.str(QStringLiteral("VKonto")).trimmed();
        z.gKonto = r.str(QStringLiteral("GKonto")).trimmed();
        z.vorgang = r.str(QStringLiteral("Vorgang"));
        z.erlKz = r.str(QStringLiteral("ErlKz")).trimmed();
        z.referenzNr = r.toLongLong(QStringLiteral("ReferenzNr"));
        z.journalNr = r.toLongLong(QStringLiteral("JournalNr"));
        z.betrag = Decimal::fromDb(r.value(QStringLiteral("Betrag")), 2);
        // The date is shown only where it changes or a new reference begins. Three rows on 3 March
        // with references 5, 5 and 6 show it, leave it blank, and show it again. The control list
        // skips this and leaves datumZeigen at its initial value.
        if (art != JournalArt::Kontroll) {
            if (z.referenzNr != letzteRef) letzterTag = QDate();
            z.datumZeigen = z.bDat != letzterTag;
            letzterTag = z.bDat;
            letzteRef = z.referenzNr;
        }
        // soll stays negative while it is summed: rows of -50.00 and 30.00 give soll -50.00 and
        // haben 30.00. A zero amount lands in haben without effect.
        if (z.betrag < Decimal(0, 2)) out.soll += z.betrag;
        else out.haben += z.betrag;
        out.zeilen << z;
    }
    // the opening balance of the from-account (the control list without one: of every account)
    const QString konto = a.kontoVon.trimmed();
    if (art != JournalArt::Rechnungen && a.von.isValid()) {
        db::Conditions ab(dm.db().dialect());
        if (!konto.isEmpty()) ab.equals(QStringLiteral("VKonto"), konto);
        // Opening balance rows are recognised by their reference number, the year of the from-date
        // times kJahrBand. The product is formed in 64 bits.
        ab.equals(QStringLiteral("ReferenzNr"), qint64(a.von.year()) * kJahrBand);
        ab.isNull(QStringLiteral("LoeDat"));
        ab.add(QStringLiteral("(ErlKz IS NULL OR ErlKz<>'S')"));
        // Negated so that a debit balance reads as positive: a stored -500.00 becomes 500.00.
        out.anfangsbestand = -journalSumme(dm, journal, ab);
    }
    if (art == JournalArt::Kasse && !konto.isEmpty() && a.von.isValid()) {
        const int jahr = a.von.year();
        // the opening balance row lies in the year, so it is counted once here
        db::Conditions bis(dm.db().dialect());
        bis.equals(QStringLiteral("VKonto"), konto);
        // The balance runs from 1 January, not from a.von, so bookings before the printed period
        // count too. For March, an opening row of -500.00, -100.00 in February and 30.00 in March
        // sum to -570.00, giving 570.00. Without an end date it runs to 31 December.
        bis.days(QStringLiteral("BDat"), QDate(jahr, 1, 1), a.bis.isValid() ? a.bis : QDate(jahr, 12, 31));
        bis.isNull(QStringLiteral("LoeDat"));
        // Only the mark S is shut out here, so rows marked L count in the balance although the
        // cash list doesn't show them.
        bis.add(QStringLiteral("(ErlKz IS NULL OR ErlKz<>'S')"));
        out.bestand = -journalSumme(dm, journal, bis);
    }
    return out;
}

// Describes the page in bands (title, column heads, optional groups, detail, footer, summary) and
// lays it out at the end. With 10 mm margins an A4 page leaves 190 mm, which the column positions
// divide up; heads and detail fields must keep the same x values and widths.
report::Document layoutJournalListe(const JournalListe& l, const ListenKopf& k, const QString& konto) {
    report::Report r;
    r.setTitle(k.liste).setAuthor(k.firma);
    r.setPage(QPageSize::A4).setMargins(10);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSizeF(8);
    r.setFont(f);
    const bool kontroll = l.art == JournalArt::Kontroll, kasse = l.art == JournalArt::Kasse;
    auto& t = r.title().height(26);
    t.text({0, 0, 120, 6}, k.firma).bold().size(11);
    t.text({0, 6, 120, 7}, k.liste).bold().size(13);
    t.text({0, 13, 90, 5}, k.sortierung);
    t.text({0, 18, 90, 5}, k.betrieb);
    t.text({130, 0, 60, 5}, k.gedruckt.toString(QStringLiteral("dd.MM.yyyy hh:mm"))).align(Qt::AlignRight);
    if (!k.logo.isEmpty()) t.pictureFile({150, 5, 40, 8}, [logo = k.logo](const report::Context&) { return logo; });
    if (kasse) t.text({90, 13, 100, 5}, QStringLiteral("Konto: ") + konto).align(Qt::AlignRight);
    else t.text({90, 13, 100, 5}, QStringLiteral("Buchungszeitraum: ") + k.buchZeitraum()).align(Qt::AlignRight);
    t.text({90, 18, 100, 5}, QStringLiteral("Vorgang/Beleg: ") + k.zeitraum()).align(Qt::AlignRight);

    // Each line becomes a map whose keys are looked up by name in the bands below, so a renamed
    // key must change in both places. Debit is printed without its sign, and a zero amount leaves
    // both columns empty. Betrag carries the signed value for the group total, S the cancelled
    // flag for the visibility tests.
    QList<QVariantMap> zeilen;
    for (const JournalZeile& z : l.zeilen)
        zeilen << QVariantMap{{QStringLiteral("Ref"), QString::number(z.referenzNr)},
                              {QStringLiteral("BDat"), z.datumZeigen ? z.bDat.toString(QStringLiteral("dd.MM.yyyy")) : QString()},
                              {QStringLiteral("Kopf"), z.bDat.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral("   ") +
                                                           z.buchDat.toString(QStringLiteral("dd.MM.yyyy hh:mm"))},
                              {QStringLiteral("VKonto"), z.vKonto},
                              {QStringLiteral("GKonto"), z.gKonto},
                              {QStringLiteral("Vorgang"), z.vorgang},
                              {QStringLiteral("Soll"), z.betrag < Decimal(0, 2) ? festBetrag(-z.betrag) : QString()},
                              {QStringLiteral("Haben"), z.betrag > Decimal(0, 2) ? festBetrag(z.betrag) : QString()},
                              {QStringLiteral("Nr"), QString::number(kontroll ? z.referenzNr : z.journalNr)},
                              {QStringLiteral("Erl"), z.erlKz},
                              {QStringLiteral("Betrag"), z.betrag.toString()},
                              {QStringLiteral("S"), z.storniert() ? 1 : 0}};
    r.setRows(zeilen);
    auto& h = r.pageHeader().height(6);
    h.text({0, 0, 18, 5}, QStringLiteral("Beleg-Dat.")).bold();
    h.text({18, 0, 12, 5}, QStringLiteral("V-Kto")).bold();
    h.text({30, 0, 14, 5}, QStringLiteral("G-Konto")).bold();
    h.text({44, 0, 66, 5}, QStringLiteral("Text")).bold();
    h.text({110, 0, 22, 5}, QStringLiteral("SOLL")).bold().align(Qt::AlignRight);
    h.text({132, 0, 22, 5}, QStringLiteral("HABEN")).bold().align(Qt::AlignRight);
    h.text({156, 0, 24, 5}, kontroll ? QStringLiteral("Referenz-Nr") : QStringLiteral("Journal-Nr")).bold();
    h.text({180, 0, 10, 5}, QStringLiteral("Erl")).bold();
    h.rule(5.5);
    if (l.art == JournalArt::Rechnungen) {
        auto& g = r.groupBy(QStringLiteral("Ref")).keepTogether();
        g.header().height(6).rule(0.5);
        g.header().text({0, 1, 60, 5}, [](const report::Context& c) { return QStringLiteral("Referenz-Nr ") + c.str(QStringLiteral("Ref")); }).bold();
        g.header().text({60, 1, 80, 5}, [](const report::Context& c) { return c.str(QStringLiteral("Kopf")); });
        // The group total is summed from the signed Betrag texts and negated, so a surplus of
        // debit prints as positive. A transaction of -119.00, 100.00 and 19.00 gives zero.
        g.footer().height(6).text({110, 0, 44, 5}, [](const report::Context& c) {
            Decimal s(0, 2);
            for (const db::Row& row : c.rows) s += Decimal::fromDb(row.value(QStringLiteral("Betrag")), 2);
            return festBetrag(-s);
        }).align(Qt::AlignRight).singleLine().bold();
    }
    // Makes a getter for one column; the name is copied into the returned lambda, so it holds its
    // own string.
    auto feld = [](const char* name) { return [n = QString::fromLatin1(name)](const report::Context& c) { return c.str(n); }; };
    auto& d = r.detail().height(4.5);
    // a cancelled row on light red, its mark bold italic and its amounts italic
    d.shade({0, 0, 190, 0}, QColor(255, 217, 217)).visibleIf([](const report::Context& c) { return c.toInt(QStringLiteral("S")) == 1; });
    d.text({0, 0, 18, 4.5}, feld("BDat"));
    d.text({18, 0, 12, 4.5}, feld("VKonto"));
    d.text({30, 0, 14, 4.5}, feld("GKonto"));
    d.text({44, 0, 66, 0}, feld("Vorgang")).grow();
    // These fields are placed twice in the same spot, once plain and once in the cancelled style,
    // because the style is set when the field is built while visibility is decided per row. The
    // two predicates are opposites, so exactly one version shows.
    for (const bool st : {false, true}) {
        const report::Predicate wann = [st](const report::Context& c) { return (c.toInt(QStringLiteral("S")) == 1) == st; };
        d.text({110, 0, 22, 4.5}, feld("Soll")).align(Qt::AlignRight).singleLine().italic(st).visibleIf(wann);
        d.text({132, 0, 22, 4.5}, feld("Haben")).align(Qt::AlignRight).singleLine().italic(st).visibleIf(wann);
        d.text({180, 0, 10, 4.5}, feld("Erl")).bold(st).italic(st).visibleIf(wann);
    }
    d.text({156, 0, 24, 4.5}, feld("Nr"));
    r.pageFooter().height(6).text({0, 1, 120, 4}, listenFuss()).size(6);
    r.pageFooter().pageNumber({130, 1, 60, 4}).align(Qt::AlignRight);
    // The taller band makes room for the two balance lines at 13 and 19, which the invoice list
    // doesn't print.
    auto& s = r.summary().height(kasse || kontroll ? 26 : 14);
    s.rule(0.5);
    s.text({60, 1, 50, 5}, QStringLiteral("SOLL / HABEN:")).bold();
    s.text({110, 1, 22, 5}, festBetrag(-l.soll)).bold().align(Qt::AlignRight).singleLine();
    s.text({132, 1, 22, 5}, festBetrag(l.haben)).bold().align(Qt::AlignRight).singleLine();
    s.text({60, 7, 50, 5}, QStringLiteral("Perioden-Saldo:")).bold();
    s.text({110, 7, 44, 5}, festBetrag(l.periodenSaldo())).bold().align(Qt::AlignRight).singleLine();
    if (kasse || kontroll) {
        s.text({60, 13, 50, 5}, QStringLiteral("Anfangsbestand zum: ") + QDate(k.von.year(), 1, 1).toString(QStringLiteral("dd.MM.yyyy")));
        s.text({110, 13, 44, 5}, festBetrag(l.anfangsbestand)).align(Qt::AlignRight).singleLine();
        s.text({60, 19, 50, 5}, QStringLiteral("Bestand zum ") + (k.bis.isValid() ? k.bis : k.von).toString(QStringLiteral("dd.MM.yyyy"))).bold();
        // The reading step fills bestand only for the cash list, so the control list prints its
        // period balance here.
        s.text({110, 19, 44, 5}, festBetrag(kasse ? l.bestand : l.periodenSaldo())).bold().align(Qt::AlignRight).singleLine();
    }
    return report::layout(r);
}

} // namespace accounting
