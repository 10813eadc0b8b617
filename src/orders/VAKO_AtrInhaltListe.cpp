/*
 * Reads an order with its playgrounds and objects and lays them out as a printable list.
 * AtrInhaltAuftrag and AtrInhaltZeilen supply the order row and the content rows, and
 * AtrInhaltListe turns them into a report. It first gathers the playground numbers, uses them to
 * fetch object counts and addresses in one query each, then builds one print row per content row,
 * keyed by the field names the detail band asks for. Table names go through tabelle, apart from
 * VAKO013, which is read under its plain name.
 */
#include "orders/VAKO_AtrInhaltListe.h"

#include "core/DataModule.h"
#include "core/KundenDaten.h"
#include "db/Conditions.h"
#include "db/Resolver.h"
#include "platform/DateText.h"
#include "platform/MessageService.h"
#include "report/Report.h"

#include <QHash>
#include <QVariantMap>

namespace orders {

const QString kInhaltListeTitel = QStringLiteral("Auftrags-Inhalts-Liste");

namespace {

using platform::MessageService;

// Objects and site addresses from the customer's own database while it has one; the order and its
// content lie beside each other in the connected database, where the content editor wrote them.
QString tabelle(core::TDataModule01& dm, const QString& name) { return core::kundenTabelle(dm, name); }

// A count of zero and a failed query end in the same message. Nothing is returned, so the caller
// carries on either way.
void firmaPruefen(core::TDataModule01& dm) {
    try {
        if (dm.db().scalar(QStringLiteral("SELECT COUNT(*) FROM VAKO013 WHERE LfdNr=?"), {dm.GlFirmenNr}).toInt() > 0) return;
    } catch (const db::DbError&) {
        // the message below says the company record cannot be read
    }
    MessageService::error(QStringLiteral(
        "Firmen-Stammdaten-Fehler\r\n\r\nDie erforderlichen Firmen-Stammdaten können nicht gelesen werden <Re_001>!"));
}

// Object count per playground: its live objects (kinds below 3) or its object rows in the order.
QHash<int, int> objektZahlen(core::TDataModule01& dm, const QList<int>& plaetze, int atrArtKz, const QString& atrNrS) {
    QHash<int, int> n;
    // Without playgrounds there is nothing to count, and the IN condition is not built from an
    // empty list.
    if (plaetze.isEmpty()) return n;
    db::Connection& c = dm.db();
    db::Conditions w(c.dialect());
    QString sql;
    if (atrArtKz < 3) {
        // The row whose number equals its group is left out: a group of one such row and four
        // others counts 4, not 5.
        w.in(QStringLiteral("Gruppe"), plaetze).add(QStringLiteral("LfdNr<>Gruppe")).isNull(QStringLiteral("LoeDat"));
        // In SQL a NULL Dauer_Entf fails the comparison with 9, so it needs its own test to be
        // counted.
        w.add(QStringLiteral("(Dauer_Entf<?) OR (Dauer_Entf IS NULL)"), {9});
        sql = QStringLiteral("SELECT Gruppe AS p, COUNT(*) AS n FROM ") + tabelle(dm, QStringLiteral("VAKO010")) + w.where() +
              QStringLiteral(" GROUP BY Gruppe");
    } else {
        // Kind 1 is the playground's own row in the order, so counting starts above it.
        w.in(QStringLiteral("Gruppe_VAKO010"), plaetze).compare(QStringLiteral("ObjektArt"), QStringLiteral(">"), 1);
        w.equals(QStringLiteral("AtrNrS"), atrNrS);
        sql = QStringLiteral("SELECT Gruppe_VAKO010 AS p, COUNT(AtrNrS) AS n FROM ") + tabelle(dm, QStringLiteral("VAKO051")) +
              w.where() + QStringLiteral(" GROUP BY Gruppe_VAKO010");
    }
    try {
        // GROUP BY yields no row for a playground without matching objects; it stays missing from
        // the hash and the caller's value() reads 0 for it.
        for (const db::Row& r : c.select(sql, w.binds())) n.insert(r.toInt(QStringLiteral("p")), r.toInt(QStringLiteral("n")));
    } catch (const db::DbError&) {
        MessageService::error(atrArtKz < 3
                                  ? QStringLiteral("FEHLER Ermittlung Anzahl <ZFkt 1107> \r\n\r\nDie Objekt-Anzahl konnte nicht ermittelt werden!")
                                  : QStringLiteral("Fehler <SQL_AtrInhL_242>\r\n\r\nFehler bei Ermittlung Anzahl Objekte."));
        // Drops counts already taken over, so a failure part way leaves no mix of counted and
        // uncounted playgrounds.
        n.clear();
    }
    return n;
}

// The site address line of each playground: street; addition; postcode and town; town addition.
QHash<int, QString> adressen(core::TDataModule01& dm, const QList<int>& plaetze) {
    QHash<int, QString> a;
    if (plaetze.isEmpty()) return a;
    db::Conditions w(dm.db().dialect());
    w.in(QStringLiteral("LfdNr"), plaetze);
    db::Rows rows;
    try {
        rows = dm.db().select(QStringLiteral("SELECT LfdNr,Adr_Strasse,Adr_Zusatz,Adr_PLZ,Adr_Ort,Adr_OZusatz FROM ") +
                                  tabelle(dm, QStringLiteral("VAKO012")) + w.where() + QStringLiteral(" ORDER BY LfdNr"),
                              w.binds());
    } catch (const db::DbError&) {
        MessageService::error(QStringLiteral("Fehler <Obj_012>:\r\n\r\nDie Adress-Abfrage ergab einen Fehler"));
        return a;
    }
    for (const db::Row& r : rows) {
        const int p = r.toInt(QStringLiteral("LfdNr"));
        // The first row returned for a number is kept; later ones with the same LfdNr are skipped.
        if (a.contains(p)) continue;
        QString z = r.str(QStringLiteral("Adr_Strasse")).trimmed();
        // The separator goes in only when text stands before it, so an empty street leaves no
        // leading comma. Street S, no addition, postcode P, town T and town addition U give "S, P
        // T U".
        const auto anfuegen = [&z](const QString& teil, const QString& trenner) {
            if (teil.isEmpty()) return;
            z += (z.isEmpty() ? QString() : trenner) + teil;
        };
        anfuegen(r.str(QStringLiteral("Adr_Zusatz")).trimmed(), QStringLiteral(", "));
        const QString plz = r.str(QStringLiteral("Adr_PLZ")).trimmed();
        // Postcode and town are appended as one part, and the postcode decides: without it the
        // town is not printed either.
        if (!plz.isEmpty()) anfuegen(plz + QLatin1Char(' ') + r.str(QStringLiteral("Adr_Ort")).trimmed(), QStringLiteral(", "));
        anfuegen(r.str(QStringLiteral("Adr_OZusatz")).trimmed(), QStringLiteral(" "));
        a.insert(p, z);
    }
    return a;
}

QString datum10(const db::Row& r, const QString& feld) { return platform::dateText(r.date(feld)); }

} // namespace

db::Rows AtrInhaltZeilen(core::TDataModule01& dm, const QString& atrNrS) {
    // The inner join leaves out content rows whose object has no row in VAKO010. Sorting by Gruppe
    // first keeps a playground's rows side by side for the report's grouping; ObjektArt next puts
    // kind 1, the playground, ahead of the higher kinds. One name column is fetched under two
    // aliases because the report reads platz for playgrounds and objekt for the rest.
    return dm.db().select(
        QStringLiteral("SELECT o.ObjektKlasse, o.ObjektBezeichnung AS platz, o.ObjektBezeichnung AS objekt, o.ObjektIdNr, o.ObjektArt, "
                       "o.LfdNr, o.Gruppe, o.NSort, o.LfdNr_VAKO001, a.LfdNr_VAKO010, a.OrdnungsNr, a.AtrNrS, a.TreeTitle, o.Ort_OT FROM ") +
            tabelle(dm, QStringLiteral("VAKO010")) + QStringLiteral(" o JOIN ") + tabelle(dm, QStringLiteral("VAKO051")) +
            QStringLiteral(" a ON o.LfdNr=a.LfdNr_VAKO010 WHERE a.AtrNrS=? ORDER BY o.Gruppe, o.ObjektArt, o.LfdNr"),
        {atrNrS});
}

std::optional<db::Row> AtrInhaltAuftrag(core::TDataModule01& dm, const QString& atrNrS) {
    // Should several rows share the number, the sort makes the one with the lowest LfdNr come
    // first.
    return dm.db().first(QStringLiteral("SELECT * FROM ") + tabelle(dm, QStringLiteral("VAKO061")) +
                             QStringLiteral(" WHERE AtrNrS=? ORDER BY LfdNr"),
                         {atrNrS});
}

report::Report AtrInhaltListe(core::TDataModule01& dm, const db::Row& auftrag, const db::Rows& zeilen, const QDate& heute) {
    const int art = auftrag.toInt(QStringLiteral("AtrArtKz"));
    const QString atrNrS = auftrag.str(QStringLiteral("AtrNrS"));
    QList<int> plaetze;
    // Kind 1 marks a playground. These numbers drive both lookups and the count in the title.
    for (const db::Row& z : zeilen)
        if (z.toInt(QStringLiteral("ObjektArt")) == 1) plaetze << z.toInt(QStringLiteral("LfdNr_VAKO010"));
    firmaPruefen(dm);
    const QHash<int, int> zahlen = objektZahlen(dm, plaetze, art, atrNrS);
    const QHash<int, QString> adresse = adressen(dm, plaetze);

    QList<QVariantMap> druck;
    druck.reserve(zeilen.size());
    for (const db::Row& z : zeilen) {
        const bool platz = z.toInt(QStringLiteral("ObjektArt")) == 1;
        const int nr = z.toInt(QStringLiteral("LfdNr_VAKO010"));
        QVariantMap m{{QStringLiteral("Gruppe"), z.toInt(QStringLiteral("Gruppe"))},
                      {QStringLiteral("Ident"), z.str(QStringLiteral("ObjektIdNr"))},
                      {QStringLiteral("Platz"), platz},
                      {QStringLiteral("Name"), platz ? z.str(QStringLiteral("platz")) : z.str(QStringLiteral("objekt"))}};
        // Only playground rows get Anzahl and Adresse; object rows lack both keys, so those detail
        // fields find no value there.
        if (platz) {
            const int n = zahlen.value(nr);
            // 0 and 1 both take the singular: "0 Objekt", "1 Objekt", "2 Objekte".
            m.insert(QStringLiteral("Anzahl"), QString::number(n) + (n <= 1 ? QStringLiteral(" Objekt") : QStringLiteral(" Objekte")));
            QStringList block;
            // Ort_OT and the address each take a line of their own. An empty one is dropped rather
            // than leaving a blank line, and the fallback text prints when both are empty.
            if (const QString ot = z.str(QStringLiteral("Ort_OT")).trimmed(); !ot.isEmpty()) block << ot;
            if (const QString a = adresse.value(nr); !a.isEmpty()) block << a;
            m.insert(QStringLiteral("Adresse"), block.isEmpty() ? QStringLiteral("keine Adressangabe") : block.join(QLatin1Char('\n')));
        }
        druck << m;
    }

    report::Report r;
    r.setTitle(QStringLiteral("Mängelliste")).setAuthor(dm.FName1);
    r.setPage(QPageSize::A4).setMargins(6.35);
    report::Band& t = r.title();
    t.height(42);
    t.text({0, 0, 150, 8}, kInhaltListeTitel).bold().size(16);
    t.text({0, 9, 150, 6}, auftrag.str(QStringLiteral("AtrBezeichnung"))).bold().size(11);
    t.text({0, 16, 150, 6}, atrNrS).bold().size(11);
    t.text({0, 23, 150, 5}, QStringLiteral("Start/Ende (Plan): ") + datum10(auftrag, QStringLiteral("StartDatum")) + QStringLiteral(" / ") +
                                datum10(auftrag, QStringLiteral("EndDatumPlan")));
    const QString endeIst = datum10(auftrag, QStringLiteral("EndDatumTats"));
    // When the date text comes out empty the label goes with it, so no bare "Ende (IST): " is
    // printed.
    t.text({0, 29, 150, 5}, endeIst.isEmpty() ? QString() : QStringLiteral("Ende (IST): ") + endeIst);
    t.text({0, 35, 100, 5}, QString::number(plaetze.size()) + QStringLiteral(" Plätze")).bold();
    // The logo path is fetched now and held by the lambda, so drawing the picture later does not
    // need dm.
    t.pictureFile({160, 0, 37, 18}, [logo = dm.logoFile()](const report::Context&) { return logo; });
    t.text({140, 29, 0, 5}, QStringLiteral("Datum: ") + platform::dateText(heute)).align(Qt::AlignRight);
    t.rule(41);

    // Nothing is sorted here: the grouping relies on the incoming rows already lying together by
    // Gruppe.
    r.groupBy(QStringLiteral("Gruppe")).keepTogether(true);
    report::Band& d = r.detail();
    d.height(6);
    // Playground and object rows share one band. Two pairs of fields carry opposite conditions, so
    // one pair prints per row. The object fields start 6 further right and are 6 narrower, which
    // keeps the right edges equal: 0+38 and 6+32 give 38, 40+70 and 46+64 give 110.
    const auto istPlatz = [](const report::Context& c) { return c.value(QStringLiteral("Platz")).toBool(); };
    const bool fett = art >= 3;
    d.field({0, 1, 38, 5}, QStringLiteral("Ident")).bold(fett).visibleIf(istPlatz);
    d.field({40, 1, 70, 5}, QStringLiteral("Name")).bold(fett).grow().visibleIf(istPlatz);
    // istPlatz is captured by copy because the report is returned and outlives this function's
    // local variables.
    d.field({6, 1, 32, 5}, QStringLiteral("Ident")).visibleIf([istPlatz](const report::Context& c) { return !istPlatz(c); });
    d.field({46, 1, 64, 5}, QStringLiteral("Name")).grow().visibleIf([istPlatz](const report::Context& c) { return !istPlatz(c); });
    d.field({112, 1, 22, 5}, QStringLiteral("Anzahl"));
    d.field({136, 1, 0, 0}, QStringLiteral("Adresse")).grow();

    report::Band& f = r.pageFooter();
    f.height(8);
    f.rule(0.5, 0.2);
    f.text({0, 2, 60, 5}, QStringLiteral("Druck: ") + platform::dateText(heute)).size(8);
    f.text({60, 2, 77, 5}, QStringLiteral("Quorvik Spielplatz-Verwaltung")).size(8).align(Qt::AlignHCenter);
    f.pageNumber({137, 2, 0, 5}).size(8).align(Qt::AlignRight);

    report::Band& s = r.summary();
    s.height(10);
    s.rule(2);
    s.text({0, 4, 0, 5}, QStringLiteral("Ende der Listen-Ausgabe")).align(Qt::AlignHCenter).italic();

    r.setRows(druck);
    return r;
}

} // namespace orders
