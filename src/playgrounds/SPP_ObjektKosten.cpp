/*
 * Turns the filters of the cost overview into SQL and the results into grid rows, sums, pick lists
 * and a CSV file. One private helper builds the condition for both the list and the two sums, and
 * another supplies their common FROM with the aliases k (cost record), p (playground) and o
 * (object), so the totals cover the rows the list shows. The pick lists build their own, narrower
 * conditions. Changes to a record go through one function that first reduces the budget year to
 * what needs storing, then writes. The export takes the grid's query, order and columns and swaps
 * in headers and texts made for the file.
 */
#include "playgrounds/SPP_ObjektKosten.h"

#include "core/FeldWert.h"
#include "core/AnzeigeText.h"
#include "core/Lesefehler.h"
#include "core/DataModule.h"
#include "core/Record.h"
#include "core/TableDataset.h"
#include "db/Conditions.h"
#include "db/Connection.h"
#include "db/Resolver.h"
#include "platform/PathMapping.h"
#include "playgrounds/SPP_Objekte_2_Kosten.h"

#include <QDir>
#include <QFileInfo>

namespace playgrounds {

using platform::Decimal;

const QString kKostenSelektionFehler =
    QStringLiteral("Fehler:\r\n\r\nBei der Selektion ist ein Fehler aufgetreten <SQL_Kos_380>");
const QString kKostenAenderungFehler =
    QStringLiteral("Fehler:\r\n\r\nDie Änderung des Kostensatzes konnte nicht gespeichert werden.");
const QString kKostenSelektiert = QStringLiteral("Kosten werden selektiert ... ");
const QString kObjektdatenGeladen = QStringLiteral("Die Objektdaten werden geladen ...");

QString kostenExportHinweis(const QString& datei) {
    return QStringLiteral("Verarbeitungshinweis:\r\n\r\nDie Tabellendaten wurden exportiert!\r\n-> ") + core::anzeigePfad(datei);
}

namespace {
// A picker at or before this date leaves its end of the range open.
const QDate kUebersichtOffen(2000, 1, 1);

// Both %1 stand for the same table, which is joined twice: as p through LfdNr_VAKO010_A and as o
// through LfdNr_VAKO010. A single arg() call fills both places. These are inner joins, so a cost
// record lacking either row drops out of the list and the sums alike.
const QString kJoin = QStringLiteral(" k JOIN %1 p ON k.LfdNr_VAKO010_A=p.LfdNr JOIN %1 o ON k.LfdNr_VAKO010=o.LfdNr");

QString kosten(core::TDataModule01& dm) { return db::Resolver(dm.db()).table(kKostenTabelle); }
QString objekte(core::TDataModule01& dm) { return db::Resolver(dm.db()).table(QStringLiteral("VAKO010")); }

// In tenant mode the active customer's records, else those of the user's customers.
void kundenFilter(core::TDataModule01& dm, db::Conditions& w) {
    // Outside tenant mode no customer condition is added at all.
    if (dm.GlMandSys <= 0) return;
    if (dm.GlLfdNr001 > 0) {
        // The customer is read from the playground row p; the object's own customer field is not
        // asked here.
        w.equals(QStringLiteral("p.LfdNr_VAKO001"), dm.GlLfdNr001);
        return;
    }
    if (dm.GlLiZugriff001.isEmpty()) return;
    QList<int> kunden;
    // The access list holds texts. Blanks around a number are dropped, and an entry that is no
    // number turns into 0.
    for (const QString& k : dm.GlLiZugriff001) kunden.append(k.trimmed().toInt());
    w.in(QStringLiteral("p.LfdNr_VAKO001"), kunden);
}

// Builds the WHERE part shared by kostenUebersicht() and kostenUebersichtSummen(); a filter added
// here reaches both. The first three modes exclude each other: the entry date goes before the
// asset filter, and that before the voucher range. The kinds and the six box filters below are
// then added in whichever mode applies.
db::Conditions bedingungen(core::TDataModule01& dm, const KostenAuswahl& a) {
    db::Conditions w(dm.db().dialect());
    w.isNull(QStringLiteral("k.LoeDat"));
    kundenFilter(dm, w);
    if (a.nachEingabedatum) {
        // The same date at both ends narrows the list to that one day.
        w.days(QStringLiteral("k.ErstDat"), a.eingabeDat, a.eingabeDat);
    } else if (a.nurVermoegen) {
        w.equals(QStringLiteral("k.Vermoegen"), 1);
        bool ok = false;
        // An empty or non-numeric year leaves ok false, and the asset flag alone decides.
        const int y = a.hhJahr.trimmed().toInt(&ok);
        // A cost counts for budget year Y when its voucher lies from 1 February to 31 December of Y and it
        // names no other budget year, or when it names Y. Without a year every asset-relevant cost counts.
        if (ok) {
            // Worked example for y = 2024: a voucher of 15.03.2024 counts when HHJahr is 2024, 0
            // or NULL, but not when it is 2025. A voucher of 10.01.2024 without a budget year does
            // not count, while one of 20.12.2023 with HHJahr 2024 does.
            db::Conditions imJahr(dm.db().dialect());
            imJahr.days(QStringLiteral("k.BelegDat"), QDate(y, 2, 1), QDate(y, 12, 31));
            // A Conditions object joins its parts with one operator, so the OR group needs an
            // object of its own before it goes into the AND group imJahr.
            db::Conditions ohneAnderes(dm.db().dialect(), db::Conditions::Join::Or);
            ohneAnderes.equals(QStringLiteral("k.HHJahr"), y).equals(QStringLiteral("k.HHJahr"), 0).isNull(QStringLiteral("k.HHJahr"));
            imJahr.add(ohneAnderes);
            db::Conditions jahr(dm.db().dialect(), db::Conditions::Join::Or);
            // Reads as (voucher in range AND no other year) OR HHJahr = y. The second half brings
            // in vouchers dated outside the range that name the year.
            jahr.add(imJahr).equals(QStringLiteral("k.HHJahr"), y);
            w.add(jahr);
        }
    } else {
        // An invalid QDate stands for an open end. The upper date counts only when it is also
        // later than the lower one; otherwise the range has no upper end.
        const QDate von = a.von > kUebersichtOffen ? a.von : QDate();
        const QDate bis = a.bis > kUebersichtOffen && a.bis > a.von ? a.bis : QDate();
        w.days(QStringLiteral("k.BelegDat"), von, bis);
    }
    // Blank boxes are dropped first, and the remaining kinds are alternatives: a record needs to
    // match just one of them. With none left the condition is omitted.
    QStringList arten;
    for (const QString& art : a.kostenArten)
        if (!art.trimmed().isEmpty()) arten.append(art.trimmed());
    if (!arten.isEmpty()) w.inCI(QStringLiteral("k.KostenArt"), arten);
    // Pairs each column with the box text that filters it: p columns describe the playground, o
    // columns the object. The pointers refer into `a`, which outlives this loop. Texts are
    // compared untrimmed, as the pick list delivered them.
    const std::pair<const char*, const QString*> boxen[] = {{"p.Ort_OT", &a.ortsteil},        {"p.ObjektKlasse", &a.platzart},
                                                           {"o.ObjektKlasse", &a.objektKlasse}, {"o.Hersteller", &a.hersteller},
                                                           {"o.Modellname", &a.modell},        {"o.HArtNr", &a.artNr}};
    for (const auto& [spalte, text] : boxen)
        if (!text->isEmpty()) w.equals(QLatin1String(spalte), *text);
    return w;
}

// Whoever uses this clause has to address columns through k, p and o, as bedingungen() does.
QString von(core::TDataModule01& dm) { return QStringLiteral(" FROM ") + kosten(dm) + kJoin.arg(objekte(dm)); }
} // namespace

// Platz and Objekt are the result names given in kostenUebersicht(), so these orders fit that
// SELECT only. The closing k.LfdNr settles ties, which keeps rows with the same date, playground
// and object in a fixed order.
QString kostenOrdnung(KostenSortierung s) {
    switch (s) {
    case KostenSortierung::BelegDatum: return QStringLiteral("k.BelegDat DESC, Platz, Objekt, k.LfdNr DESC");
    case KostenSortierung::PlatzObjektDatum: return QStringLiteral("Platz, Objekt, k.BelegDat DESC, k.LfdNr DESC");
    case KostenSortierung::LfdNr: break;
    }
    // Reached by the LfdNr choice; the newest number comes first.
    return QStringLiteral("k.LfdNr DESC");
}

core::GridQuery kostenUebersicht(core::TDataModule01& dm, const KostenAuswahl& a, KostenSortierung s) {
    // Text and binds must come from the same Conditions object, since the placeholders in where()
    // are filled from its binds().
    const db::Conditions w = bedingungen(dm, a);
    // The object's title comes from k.TreeTitle, stored with the cost record, while the
    // playground's title comes from the joined row p. kostenSpalten() and the form read the fields
    // by the result names given here, so renaming one means changing them too.
    return {QStringLiteral("SELECT k.LfdNr,k.BelegDat,k.BelegNr,k.Betrag,k.HHJahr,k.Vermoegen,k.KostenArt,k.Steuer,k.Vorgang,"
                           "p.ObjektBezeichnung AS Platz,p.ObjektKlasse AS Platzart,k.TreeTitle AS Objekt,k.LfdNr_VAKO010,"
                           "k.LfdNr_VAKO010_A,k.ErstDat,k.ErstKenn,k.AendDat,k.AendKenn,p.LfdNr_VAKO001,o.ObjektArt,"
                           "o.ObjektKlasse AS OKlasse,o.LfdNr AS OLfdNr") +
                von(dm) + w.where(),
            w.binds(), kostenOrdnung(s), QStringLiteral("k.LfdNr"), QStringLiteral("LfdNr")};
}

QList<core::GridColumn> kostenSpalten() {
    using core::GridFormat;
    // The last entry is the expression to sort by. It carries the alias because names such as
    // LfdNr and ObjektKlasse exist in more than one joined table. Platz and Objekt leave it out;
    // kostenSpaltenOrdnung() then sorts by the field, which is the result name.
    return {{QStringLiteral("LfdNr"), QStringLiteral("LfdNr"), 4, GridFormat::Integer, 2, QStringLiteral("k.LfdNr")},
            {QStringLiteral("BelegDat"), QStringLiteral("Beleg"), 10, GridFormat::Date, 2, QStringLiteral("k.BelegDat")},
            {QStringLiteral("BelegNr"), QStringLiteral("Beleg-Nr"), 15, GridFormat::Text, 2, QStringLiteral("k.BelegNr")},
            {QStringLiteral("Betrag"), QStringLiteral("Betrag"), 10, GridFormat::Amount, 2, QStringLiteral("k.Betrag")},
            {QStringLiteral("HHJahr"), QStringLiteral("HHJahr"), 4, GridFormat::Integer, 2, QStringLiteral("k.HHJahr")},
            {QStringLiteral("Vermoegen"), QStringLiteral("VR"), 2, GridFormat::Integer, 2, QStringLiteral("k.Vermoegen")},
            {QStringLiteral("KostenArt"), QStringLiteral("Kosten-Art"), 25, GridFormat::Text, 2, QStringLiteral("k.KostenArt")},
            {QStringLiteral("Vorgang"), QStringLiteral("Vorgang"), 40, GridFormat::Text, 2, QStringLiteral("k.Vorgang")},
            {QStringLiteral("Platz"), QStringLiteral("Platz"), 40},
            {QStringLiteral("Platzart"), QStringLiteral("Platzart"), 10, GridFormat::Text, 2, QStringLiteral("p.ObjektKlasse")},
            {QStringLiteral("Objekt"), QStringLiteral("Objekt"), 40},
            {QStringLiteral("LfdNr_VAKO010_A"), QStringLiteral("P-Nr"), 7, GridFormat::Integer, 2, QStringLiteral("k.LfdNr_VAKO010_A")},
            {QStringLiteral("LfdNr_VAKO010"), QStringLiteral("O-Nr"), 7, GridFormat::Integer, 2, QStringLiteral("k.LfdNr_VAKO010")},
            {QStringLiteral("ErstDat"), QStringLiteral("Erstellt"), 9, GridFormat::Date, 2, QStringLiteral("k.ErstDat")},
            {QStringLiteral("AendDat"), QStringLiteral("Geändert"), 9, GridFormat::Date, 2, QStringLiteral("k.AendDat")}};
}

// Example: a descending click on Platzart gives "p.ObjektKlasse DESC, Platz DESC, Objekt DESC", an
// ascending one on Betrag just "k.Betrag".
QString kostenSpaltenOrdnung(const core::GridColumn& spalte, bool absteigend) {
    const QString richtung = absteigend ? QStringLiteral(" DESC") : QString();
    QStringList felder{spalte.sortBy.isEmpty() ? spalte.field : spalte.sortBy};
    if (spalte.field == QLatin1String("Platzart")) felder << QStringLiteral("Platz") << QStringLiteral("Objekt");
    else if (spalte.field == QLatin1String("Platz")) felder << QStringLiteral("Objekt");
    // The separator carries the direction for every field but the last, which gets it from the
    // text appended after the join.
    return felder.join(richtung + QStringLiteral(", ")) + richtung;
}

// Adds up in cents inside the database and converts back with ausCent(). The CASE lets a record
// contribute to the second sum only when Vermoegen is exactly 1, the same test the asset filter
// uses.
UebersichtSummen kostenUebersichtSummen(core::TDataModule01& dm, const KostenAuswahl& a) {
    const db::Conditions w = bedingungen(dm, a);
    const QString cent = betragInCent(QStringLiteral("k.Betrag"));
    const std::optional<db::Row> r = dm.db().first(QStringLiteral("SELECT SUM(") + cent + QStringLiteral(") AS Summe, SUM(CASE WHEN k.Vermoegen=1 THEN ") +
                                                       cent + QStringLiteral(" ELSE 0 END) AS Relevant") + von(dm) + w.where(),
                                                   w.binds());
    // If the query delivers no row, both sums are a default Decimal.
    const auto cents = [&](const char* f) { return r ? ausCent(r->value(QLatin1String(f))) : Decimal(); };
    return {cents("Summe"), cents("Relevant")};
}

// Reads the distinct values of one object column, limited to objects that cost records refer to.
// The switch picks the column and the link: the two playground lists follow LfdNr_VAKO010_A, the
// others keep the default LfdNr_VAKO010.
QStringList kostenFilterListe(core::TDataModule01& dm, KostenFilterListe liste, const QDate& von, const QDate& bis) {
    QString feld, link = QStringLiteral("k.LfdNr_VAKO010");
    bool nurGefuellt = true;
    // the records first: the list reads the objects of the records in range, not the records of every object
    db::Conditions saetze(dm.db().dialect());
    // Deleted records and records outside the range do not count here. The other filters of the
    // window play no part, so a list can offer a value that finds nothing in combination with
    // them.
    saetze.isNull(QStringLiteral("k.LoeDat"));
    saetze.days(QStringLiteral("k.BelegDat"), von, bis);
    db::Conditions w(dm.db().dialect());
    // Captures `link` by reference, so a case that changes the link has to do so before calling
    // this. The subselect's binds are added together with its text, which keeps values and
    // placeholders in step with the conditions that follow.
    const auto mitSaetzen = [&] {
        w.add(QStringLiteral("o.LfdNr IN (SELECT ") + link + QStringLiteral(" FROM ") + kosten(dm) + QStringLiteral(" k") + saetze.where() +
                  QLatin1Char(')'),
              saetze.binds());
    };
    switch (liste) {
    case KostenFilterListe::Ortsteil:
        feld = QStringLiteral("Ort_OT");
        link = QStringLiteral("k.LfdNr_VAKO010_A");
        mitSaetzen();
        // Leaves out values that sort at or before " - ", the empty text among them, so the later
        // check for empty values can stay off for this list.
        w.compare(QStringLiteral("o.Ort_OT"), QStringLiteral(">"), QStringLiteral(" - "));
        nurGefuellt = false;
        break;
    case KostenFilterListe::Platzart:
        feld = QStringLiteral("ObjektKlasse");
        link = QStringLiteral("k.LfdNr_VAKO010_A");
        mitSaetzen();
        w.equals(QStringLiteral("o.ObjektArt"), 1);
        // An empty class is kept as an entry here, as in the ObjektKlasse list; Hersteller, Modell
        // and ArtNr drop empty values in the loop below.
        nurGefuellt = false;
        break;
    case KostenFilterListe::ObjektKlasse: feld = QStringLiteral("ObjektKlasse"); nurGefuellt = false; mitSaetzen(); break;
    case KostenFilterListe::Hersteller: feld = QStringLiteral("Hersteller"); mitSaetzen(); break;
    case KostenFilterListe::Modell: feld = QStringLiteral("Modellname"); mitSaetzen(); break;
    case KostenFilterListe::ArtNr: feld = QStringLiteral("HArtNr"); mitSaetzen(); break;
    }
    if (dm.GlMandSys > 0) w.equals(QStringLiteral("o.LfdNr_VAKO001"), dm.GlLfdNr001);
    QStringList out;
    try {
        // The column name is pasted into the text and comes from the literals of the switch; the
        // filter values travel as binds.
        const db::Rows rows = dm.db().select(QStringLiteral("SELECT DISTINCT o.") + feld + QStringLiteral(" AS Wert FROM ") + objekte(dm) +
                                                 QStringLiteral(" o") + w.where() + QStringLiteral(" ORDER BY Wert"),
                                             w.binds());
        for (const db::Row& r : rows) {
            const QString v = r.str(QStringLiteral("Wert"));
            if (!nurGefuellt || !v.isEmpty()) out.append(v);
        }
    } catch (const db::DbError& e) {
        core::zeigeLesefehler(e, QStringLiteral("Die Auswahlliste kann nicht gelesen werden!"));
        out.clear();   // the box stays empty
    }
    return out;
}

// Covers the undeleted records as a whole: neither the date range nor a customer narrows it, so
// the form needs to read it just once at the start.
QStringList kostenArtenDerSaetze(core::TDataModule01& dm) {
    QStringList out;
    try {
        for (const db::Row& r : dm.db().select(QStringLiteral("SELECT DISTINCT KostenArt FROM ") + kosten(dm) +
                                               QStringLiteral(" WHERE LoeDat IS NULL ORDER BY KostenArt")))
            out.append(r.str(QStringLiteral("KostenArt")));
    } catch (const db::DbError& e) {
        core::zeigeLesefehler(e, QStringLiteral("Die Kostenarten der Kostensätze können nicht gelesen werden!"));
        out.clear();
    }
    return out;
}

// Works in three steps: derive the budget year to store, build a record that keeps old values the
// user did not really change, then write it with or without the comparison against the row as
// read.
core::WriteResult speichereKostenAenderung(core::TDataModule01& dm, int lfdNr, const QString& kostenArt, bool vermoegen,
                                           const QString& hhJahr, const QDate& belegDat, const core::GelesenerSatz& gelesen) {
    // Without a record there is nothing to say to the user: the refusal carries an empty message,
    // which the form does not show.
    if (lfdNr <= 0) return core::WriteResult::refused({});
    // A typed NULL. It stays so when the field is empty or repeats the voucher year: for a voucher
    // of 2024, "2024" stores NULL and "2025" stores 2025.
    QVariant jahr(QMetaType(QMetaType::Int));
    const QString text = hhJahr.trimmed();
    if (!text.isEmpty()) {
        bool ok = false;
        const int y = text.toInt(&ok);
        if (!ok) return core::WriteResult::refused(kHHJahrStellen, QStringLiteral("HHJahr"));
        // Without a valid voucher date there is no year to compare with, so a typed year is always
        // stored.
        if (!belegDat.isValid() || y != belegDat.year()) jahr = y;
    }
    // the panel shows any number but 0 as ticked, no year as the voucher year; a kind typed is stored without
    // blanks at its ends
    core::Record rec{{QStringLiteral("LfdNr"), lfdNr},
                     {QStringLiteral("Vermoegen"), core::wieGelesen(gelesen, QStringLiteral("Vermoegen"), vermoegen ? 1 : 0,
                                                                    [&](const QVariant& alt) { return (alt.toInt() != 0) == vermoegen; })},
                     {QStringLiteral("KostenArt"), core::getipptInForm(gelesen, QStringLiteral("KostenArt"), kostenArt, core::ohneRand)},
                     {QStringLiteral("HHJahr"), core::wieGelesen(gelesen, QStringLiteral("HHJahr"), jahr, [&](const QVariant& alt) {
                          // Rebuilds what hhJahrVorschlag() showed for the old value; the two have
                          // to follow the same rule. Example: stored 0 and a voucher of 2024 were
                          // shown as "2024". If the text is still "2024", the year counts as
                          // untouched, although `jahr` is NULL and the stored value 0.
                          const QString gezeigt = alt.toInt() >= 1 ? QString::number(alt.toInt())
                                                  : belegDat.isValid() ? QString::number(belegDat.year()) : QString();
                          return gezeigt == text;
                      })}};
    const core::WriteResult r = core::guardWrite([&] {
        // With the row as read, postEdit() does the comparison. It gets a copy, so the caller's
        // `gelesen` keeps its state for another try.
        if (!gelesen.leer()) {
            core::GelesenerSatz satz = gelesen;
            return core::postEdit(dm, kKostenTabelle, rec, satz);
        }
        // Without a row to compare, the record is written directly, and the transaction is
        // committed only after postRow() reports success.
        db::Transaction tx(dm.db());
        const core::WriteResult w = core::postRow(dm, kKostenTabelle, rec, core::PostMode::Edit);
        if (w.ok()) tx.commit();
        return w;
    });
    // Success and refusals pass through with their own message; just a failure gets its text
    // replaced by the general one.
    if (!r.isFailed()) return r;
    core::WriteResult f = r;
    f.message = kKostenAenderungFehler;
    return f;
}

// Example: HHJahr 2025 gives "2025"; HHJahr 0 with a voucher of 2024 gives "2024"; without a valid
// voucher date the result is empty. speichereKostenAenderung() repeats this rule to detect an
// untouched year.
QString hhJahrVorschlag(const db::Row& zeile) {
    const int jahr = zeile.toInt(QStringLiteral("HHJahr"));
    if (jahr >= 1) return QString::number(jahr);
    const QDate beleg = zeile.date(QStringLiteral("BelegDat"));
    return beleg.isValid() ? QString::number(beleg.year()) : QString();
}

// For 01.01.2024 to 05.03.2024 the name ends in "Kosten_240101_240305.csv". An invalid date adds
// an empty text.
QString kostenExportDatei(const QDate& von, const QDate& bis) {
    return QStringLiteral("C:\\JYMGmbH\\Kosten_") + von.toString(QStringLiteral("yyMMdd")) + QLatin1Char('_') +
           bis.toString(QStringLiteral("yyMMdd")) + QStringLiteral(".csv");
}

// Starts from a copy of the grid's column and overrides only what differs in the file. The entry
// and change dates gain their time of day here, which the grid leaves out.
QList<core::CsvColumn> kostenExportSpalten(const QList<core::GridColumn>& spalten) {
    const QHash<QString, QString> kopf{{QStringLiteral("LfdNr"), QStringLiteral("LfdNr")},
                                       {QStringLiteral("BelegDat"), QStringLiteral("BelegDat")},
                                       {QStringLiteral("BelegNr"), QStringLiteral("BelegNr")},
                                       {QStringLiteral("Betrag"), QStringLiteral("Betrag")},
                                       {QStringLiteral("HHJahr"), QStringLiteral("HHJahr")},
                                       {QStringLiteral("Vermoegen"), QStringLiteral("Vermoegen")},
                                       {QStringLiteral("KostenArt"), QStringLiteral("Kostenart")},
                                       {QStringLiteral("Vorgang"), QStringLiteral("Vorgang")},
                                       {QStringLiteral("Platz"), QStringLiteral("Platz")},
                                       {QStringLiteral("Platzart"), QStringLiteral("ObjektKlasse")},
                                       {QStringLiteral("Objekt"), QStringLiteral("Objekt")},
                                       {QStringLiteral("LfdNr_VAKO010_A"), QStringLiteral("Platz-Nr")},
                                       {QStringLiteral("LfdNr_VAKO010"), QStringLiteral("Obj-Nr")},
                                       {QStringLiteral("ErstDat"), QStringLiteral("ErstDat")},
                                       {QStringLiteral("AendDat"), QStringLiteral("AendDat")}};
    QList<core::CsvColumn> out;
    for (const core::GridColumn& c : spalten) {
        // A field absent from the header table goes out under its own field name.
        core::CsvColumn csv{c, kopf.value(c.field, c.field), {}};
        if (c.field == QLatin1String("Vermoegen"))
            csv.text = [](const QVariant& v) { return v.toInt() == 1 ? QStringLiteral("ja") : QStringLiteral("-"); };
        else if (c.field == QLatin1String("Betrag"))   // no thousands points: a spreadsheet reads the number
            csv.text = [](const QVariant& v) {
                // An empty amount stays an empty cell. Otherwise the decimal point becomes a
                // comma, so 1234.50 is written as 1234,50.
                return v.isNull() ? QString() : betragAus(v).toString().replace(QLatin1Char('.'), QLatin1Char(','));
            };
        else if (c.field == QLatin1String("ErstDat") || c.field == QLatin1String("AendDat"))
            csv.column.format = core::GridFormat::DateTimeSeconds;
        out.append(csv);
    }
    return out;
}

bool exportiereKosten(core::TDataModule01& dm, const core::GridQuery& q, const QString& orderBy,
                      const QList<core::GridColumn>& spalten, const QString& datei, QString* pfad, QString* fehler) {
    const QString ziel = platform::mapPath(datei);
    // Set before the folder is checked, so the caller learns the target even when the export
    // fails.
    if (pfad) *pfad = ziel;
    // A missing folder is not created; the message names the path as the user knows it, not the
    // mapped one.
    if (ziel.isEmpty() || !QFileInfo(ziel).dir().exists()) {
        if (fehler)
            *fehler = QStringLiteral("Die Datei \"%1\" konnte nicht geschrieben werden: der Ordner fehlt.").arg(core::anzeigePfad(datei));
        return false;
    }
    // Takes the query rather than rows from the grid, so the file does not depend on how far the
    // grid has fetched.
    return core::exportCsv(dm.db(), q, orderBy, kostenExportSpalten(spalten), ziel, core::CsvEncoding::Windows1252, fehler);
}

} // namespace playgrounds
