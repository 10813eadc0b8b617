/*
 * Builds the printable overview list from figures counted beforehand, querying the database only
 * for category texts and class levels. statistikListe first has statZeilen turn the inventory into
 * one row set, categories ("P") before object classes ("O"), and then lays out the bands of the
 * report around it. The "teil" value of a row drives the grouping, the headings and which detail
 * fields show. The class table, the pie pictures and the sand figures come straight from
 * StatistikDaten and do not depend on the rows. Positions and sizes are in millimetres.
 */
#include "reports/SPP_StatistikLi.h"

#include "db/Conditions.h"
#include "report/Format.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>

namespace reports {

// Printed in place of the category text when statZeilen finds no matching VAKO058 row for the
// code.
const QString kKeinStammsatz = QStringLiteral("(> Kategorie hat KEINEN Stammstatz)");

namespace {

using StatCtx = report::Context;

const QColor kStatSchatten(0xE8, 0xEE, 0xF6);

// Columns of the class table: x and width in mm.
struct StatSpalte {
    qreal x, b;
};
// Each column starts where the one before it ends, and the last ends at 156 + 24 = 180, the width
// of the shaded heading and the sum line. Changing one width means moving the columns after it.
const StatSpalte kStatSpalten[] = {{0, 25}, {25, 38}, {63, 25}, {88, 22}, {110, 24}, {134, 22}, {156, 24}};

QString statZahlText(int n) { return QString::number(n); }

// The rows of the list: the categories ("P") and then the classes taken into the list ("O").
db::Rows statZeilen(db::Connection& c, const StatKontext& k, const Bestand& b) {
    QHash<QString, QString> texte;
    // Skipped without categories, so that no IN condition is built from an empty list.
    if (!b.plaetze.isEmpty()) {
        QStringList codes;
        for (const BestandZeile& z : b.plaetze) codes << z.name;
        db::Conditions w{db::Dialect(k.engine)};
        w.equals(QStringLiteral("SA"), QStringLiteral("FI"));
        w.in(QStringLiteral("ArtNr"), QVariantList(codes.begin(), codes.end()));
        // Ordered by LfdNr within a code, and the contains check keeps the first text found; a
        // plain insert would let the last one win.
        for (const db::Row& r : c.select(QStringLiteral("SELECT ArtNr, Kurztext FROM VAKO058%1 ORDER BY ArtNr, LfdNr").arg(w.where()), w.binds()))
            if (!texte.contains(r.str(QStringLiteral("ArtNr")))) texte.insert(r.str(QStringLiteral("ArtNr")), r.str(QStringLiteral("Kurztext")));
    }
    // Place of a class in the hierarchy. The defaults serve classes without a row: they print as
    // main classes, and da = false sends them to the end.
    struct Stufe {
        int gruppe = 0, lfdnr = 0;
        bool haupt = true, da = false;
    };
    QHash<QString, Stufe> stufen;
    QStringList klassen;
    for (const BestandZeile& z : b.objekte)
        if (z.anzahl != 0 && z.marke != QLatin1String("NEIN")) klassen << z.name;
    if (!klassen.isEmpty()) {
        db::Conditions w{db::Dialect(k.engine)};
        w.in(QStringLiteral("Klasse"), QVariantList(klassen.begin(), klassen.end()));
        for (const db::Row& r : c.select(QStringLiteral("SELECT Klasse, LfdNr, Gruppe FROM %1%2 ORDER BY LfdNr").arg(k.t033, w.where()), w.binds())) {
            const QString n = r.str(QStringLiteral("Klasse"));
            // Rows arrive by ascending LfdNr, so the lowest number decides if a class occurs more
            // than once.
            if (stufen.contains(n)) continue;
            const int lfd = r.toInt(QStringLiteral("LfdNr")), gr = r.toInt(QStringLiteral("Gruppe"));
            // A class with Gruppe 0 or its own number heads a group. LfdNr 12 with Gruppe 0
            // becomes group 12, main; LfdNr 15 with Gruppe 12 becomes group 12, sub-class, and is
            // sorted behind it.
            stufen.insert(n, Stufe{gr ? gr : lfd, lfd, gr == 0 || gr == lfd, true});
        }
    }

    QList<QVariantMap> rows;
    for (const BestandZeile& z : b.plaetze) {
        const bool da = texte.contains(z.name);
        rows << QVariantMap{{"teil", "P"}, {"name", z.name}, {"text", da ? texte.value(z.name) : kKeinStammsatz}, {"anzahl", z.anzahl}};
    }
    // Kept apart from the categories so that the sort below leaves their order alone.
    QList<QVariantMap> objekte;
    for (const BestandZeile& z : b.objekte) {
        // Must match the filter that filled `klassen`; a class let through only here would have no
        // level and sort as if it had no row.
        if (z.anzahl == 0 || z.marke == QLatin1String("NEIN")) continue;
        const Stufe s = stufen.value(z.name);
        // main classes before their sub-classes, in class-number order; classes without a row last
        objekte << QVariantMap{{"teil", "O"}, {"name", z.name}, {"anzahl", z.anzahl}, {"haupt", s.haupt},
                               {"sort1", s.da ? s.gruppe : INT_MAX}, {"sort2", s.da ? s.lfdnr : 0}};
    }
    // Compares group, then main before sub, then number, so a main class 12 precedes its sub-class
    // 9. Classes without a row tie on all three keys, and the stable sort leaves them in the order
    // of `b.objekte`.
    std::stable_sort(objekte.begin(), objekte.end(), [](const QVariantMap& a, const QVariantMap& b) {
        const int a1 = a.value("sort1").toInt(), b1 = b.value("sort1").toInt();
        if (a1 != b1) return a1 < b1;
        const bool ah = a.value("haupt").toBool(), bh = b.value("haupt").toBool();
        if (ah != bh) return ah;
        return a.value("sort2").toInt() < b.value("sort2").toInt();
    });
    // Appended after the categories, so the rows of each part stand together for the grouping by
    // "teil".
    rows << objekte;
    return report::rowsFromMaps(rows);
}

// Draws the heading, one line per class 0 to 6 and the sum line into band `t`, with `y` as the top
// edge.
void statKlassenTabelle(report::Band& t, qreal y, const StatistikDaten& d) {
    const QStringList koepfe{QStringLiteral("Fehlerklasse"), QStringLiteral("Bewertung"), QStringLiteral("Reaktion"), QStringLiteral("Plätze"),
                             QStringLiteral("%-Anteil"), QStringLiteral("Objekte"), QStringLiteral("%-Anteil")};
    // The list has its own wording: class 2 prints "mögl. bald" here, where statReaktion returns
    // an empty text.
    static const char* const reaktion[] = {"-", "-", "mögl. bald", "3 Monate", "1 Monat", "1 Woche", "SOFORT"};
    t.shade({0, y, 180, 5.5}, kStatSchatten);
    for (int i = 0; i < 7; ++i) {
        // Columns 0 to 2 hold text and align left; from 3 on they hold figures and align right,
        // like the cells below them.
        const Qt::Alignment a = i >= 3 ? Qt::AlignRight : Qt::AlignLeft;
        t.text({kStatSpalten[i].x + 1, y + 0.5, kStatSpalten[i].b - 2, 5}, koepfe.at(i)).bold().size(9).align(a);
    }
    const qreal z0 = y + 7, h = 4.6;
    int summeP = 0, summeO = 0;
    for (int fk = 0; fk <= 6; ++fk) {
        const qreal zy = z0 + fk * h;
        const int p = d.zahlen.platz[fk], o = d.zahlen.objekt[fk];
        // The sums cover classes 0 to 6, while the shares are taken of index 9, which includes
        // other classes. With 100 places, 2 of them in class 7, the sum line shows 98 and the
        // shares add up to about 98.
        summeP += p;
        summeO += o;
        t.shade({1, zy + 0.4, 4, h - 0.8}, statistikFarbe(fk));
        t.text({7, zy, 14, h}, QString::number(fk)).size(9);
        t.text({kStatSpalten[1].x + 1, zy, kStatSpalten[1].b - 2, h}, statBewertung(fk)).size(9);
        t.text({kStatSpalten[2].x + 1, zy, kStatSpalten[2].b - 2, h}, QString::fromUtf8(reaktion[fk])).size(9);
        t.text({kStatSpalten[3].x, zy, kStatSpalten[3].b - 2, h}, statZahlText(p)).size(9).align(Qt::AlignRight);
        t.text({kStatSpalten[4].x, zy, kStatSpalten[4].b - 2, h}, anteilText(p, d.zahlen.platz[9])).size(9).align(Qt::AlignRight);
        t.text({kStatSpalten[5].x, zy, kStatSpalten[5].b - 2, h}, statZahlText(o)).size(9).align(Qt::AlignRight);
        t.text({kStatSpalten[6].x, zy, kStatSpalten[6].b - 2, h}, anteilText(o, d.zahlen.objekt[9])).size(9).align(Qt::AlignRight);
    }
    // Seven class lines use 0 to 6, so a factor of 8 leaves one line blank above the sum. With y =
    // 40, z0 is 47 and the sum starts at 83.8, ending at 88.4, clear of the pictures at 91.
    const qreal sy = z0 + 8 * h;
    t.line({{0, sy - 0.5}, {180, sy - 0.5}}, 0.2);
    t.text({kStatSpalten[1].x + 1, sy, kStatSpalten[1].b - 2, h}, QStringLiteral("Gesamtanzahl")).bold().size(9);
    t.text({kStatSpalten[3].x, sy, kStatSpalten[3].b - 2, h}, statZahlText(summeP)).bold().size(9).align(Qt::AlignRight);
    t.text({kStatSpalten[4].x, sy, kStatSpalten[4].b - 2, h}, QStringLiteral("Plätze")).size(9).align(Qt::AlignRight);
    t.text({kStatSpalten[5].x, sy, kStatSpalten[5].b - 2, h}, statZahlText(summeO)).bold().size(9).align(Qt::AlignRight);
    t.text({kStatSpalten[6].x, sy, kStatSpalten[6].b - 2, h}, QStringLiteral("Objekte")).size(9).align(Qt::AlignRight);
}

} // namespace

QString standText(const QDateTime& t) { return QStringLiteral("Stand ") + report::germanDateTime(t); }

report::Report statistikListe(db::Connection& c, const StatKontext& k, const StatistikDaten& d) {
    report::Report r;
    r.setTitle(QStringLiteral("Übersichtsliste Spielplätze")).setAuthor(d.firma);
    r.setRows(statZeilen(c, k, d.bestand));
    // An empty path or a missing file gives a list without a logo instead of a broken picture.
    const bool logo = !d.logo.isEmpty() && QFileInfo::exists(d.logo);
    const QString erstellt = report::germanDateTime(d.erstellt);
    const int kategorien = int(d.bestand.plaetze.size());

    // High enough for the pie pictures, which end at 91 + 59 = 150. Moving anything down in this
    // band means raising the height too.
    report::Band& t = r.title().height(152);
    t.text({0, 0, 130, 7}, d.firma).bold().size(14);
    t.text({0, 7, 130, 6}, d.titel2).bold().size(12);
    t.text({0, 13, 130, 5}, d.titel3).size(10);
    t.text({0, 18, 130, 5}, d.titel4).size(10);
    // The path is copied into the lambda because the report is returned and may be rendered after
    // `d` is gone.
    if (logo) t.pictureFile({140, 0, 57, 18}, [p = d.logo](const StatCtx&) { return p; });
    t.text({0, 24, 130, 5}, QStringLiteral("%1 Plätze mit %2 Objekten").arg(d.zahlen.platz[9]).arg(d.zahlen.objekt[9])).size(10);
    t.text({120, 24, 0, 5}, QStringLiteral("Erstellt: ") + erstellt).size(8).align(Qt::AlignRight);
    t.pageNumber({120, 29, 0, 4}, QStringLiteral("Seite: {page}")).size(8).align(Qt::AlignRight);
    t.text({0, 33, 0, 6}, QStringLiteral("Platz- und Objekt-Status-Übersicht ")).bold().size(11);
    statKlassenTabelle(t, 40, d);
    // the pie charts of the window, titled in the picture
    t.picture({0, 91, 95, 59}, d.tortePlaetze);
    t.picture({100, 91, 95, 59}, d.torteObjekte);

    // Page 1 carries the title band with the same details, so the short header starts on page 2.
    report::Band& k2 = r.pageHeader().height(18).fromPage(2);
    k2.text({0, 0, 130, 6}, d.firma).bold().size(11);
    k2.text({0, 6, 130, 5}, QStringLiteral("Übersichtsliste Spielplätze")).bold().size(10);
    k2.text({0, 11, 130, 5}, d.titel3 + QStringLiteral("   ") + d.titel4).size(8);
    if (logo) k2.pictureFile({160, 0, 37, 10}, [p = d.logo](const StatCtx&) { return p; });
    k2.text({120, 12, 0, 4}, QStringLiteral("Erstellt: ") + erstellt).size(8).align(Qt::AlignRight);
    k2.rule(17, 0.2);

    const auto teil = [](const db::Row& z) { return z.str(QStringLiteral("teil")); };
    // A new group begins where "teil" changes, which gives one heading block for places and one
    // for objects.
    report::Group& g = r.groupBy(teil);
    g.header().height(14).text({0, 2, 0, 6}, [](const StatCtx& z) {
        return z.str(QStringLiteral("teil")) == QLatin1String("P") ? QStringLiteral("Platz-Bestand nach Kategorie")
                                                                   : QStringLiteral("Objekt-Bestand nach Objekt-Klasse");
    }).bold().size(11);
    g.header().shade({0, 8.5, 180, 5}, kStatSchatten);
    g.header().text({1, 9, 40, 4.5}, [](const StatCtx& z) {
        return z.str(QStringLiteral("teil")) == QLatin1String("P") ? QStringLiteral("Kategorie") : QStringLiteral("Objektklasse");
    }).bold().size(9);
    // `kategorien` is captured by value for the same reason as the logo path: the lambda outlives
    // this function's locals.
    g.header().text({42, 9, 100, 4.5}, [kategorien](const StatCtx& z) {
        return z.str(QStringLiteral("teil")) == QLatin1String("P") ? QStringLiteral("Platzart   (%1 Kategorien)").arg(kategorien)
                                                                   : QStringLiteral("Haupt- Unterklasse");
    }).bold().size(9);
    g.header().text({140, 9, 38, 4.5}, [](const StatCtx& z) {
        return z.str(QStringLiteral("teil")) == QLatin1String("P") ? QStringLiteral("Anzahl Plätze") : QStringLiteral("Anzahl Objekte");
    }).bold().size(9).align(Qt::AlignRight);

    // Exactly one of the three conditions holds for a row, so fields sharing a position in the
    // detail band never print over each other. Category rows carry no "haupt" value, which is why
    // "teil" is tested first.
    const auto istPlatz = [](const StatCtx& z) { return z.str(QStringLiteral("teil")) == QLatin1String("P"); };
    const auto istHaupt = [](const StatCtx& z) { return z.str(QStringLiteral("teil")) == QLatin1String("O") && z.value(QStringLiteral("haupt")).toBool(); };
    const auto istUnter = [](const StatCtx& z) { return z.str(QStringLiteral("teil")) == QLatin1String("O") && !z.value(QStringLiteral("haupt")).toBool(); };
    report::Band& det = r.detail().height(4.8);
    det.field({1, 0.3, 40, 4.4}, QStringLiteral("name")).size(9).visibleIf(istPlatz);
    det.field({42, 0.3, 96, 4.4}, QStringLiteral("text")).size(9).visibleIf(istPlatz);
    det.text({1, 0.3, 10, 4.4}, QStringLiteral("H")).size(9).visibleIf(istHaupt);
    det.text({1, 0.3, 10, 4.4}, QStringLiteral("u")).size(9).visibleIf(istUnter);
    det.field({12, 0.3, 120, 4.4}, QStringLiteral("name")).size(9).visibleIf(istHaupt);
    // Sub-classes are set 3 mm further in and in italics; the width shrinks from 120 to 117 so
    // that both name fields end at 132.
    det.field({15, 0.3, 117, 4.4}, QStringLiteral("name")).size(9).italic().visibleIf(istUnter);
    det.field({140, 0.3, 38, 4.4}, QStringLiteral("anzahl"), report::Format::Integer).size(9).align(Qt::AlignRight);

    report::Band& s = r.summary().height(40);
    s.text({0, 4, 0, 6}, QStringLiteral("Daten zu Sandflächen:")).bold().size(11);
    const QStringList labels{QStringLiteral("Sandfläch gesamt:"), QStringLiteral("aktive Sandflächen insgesamt:"), QStringLiteral("davon"),
                             QStringLiteral("Anzahl Sandflächen mit Flächenangabe:"), QStringLiteral("Anzahl Sandflächen OHNE Flächenangabe:")};
    // Runs parallel to `labels`, entry by entry; the empty one belongs to "davon", which has no
    // figure. A new line needs an entry in both lists, and the last of the five ends at 36 of the
    // band's 40 mm.
    const QStringList werte{d.sand.flaeche.trimmed(), QString::number(d.sand.anzahl), {}, QString::number(d.sand.mitFlaeche),
                            QString::number(d.sand.ohneFlaeche())};
    for (int i = 0; i < labels.size(); ++i) {
        s.text({1, 11 + i * 5.0, 90, 5}, labels.at(i)).size(9);
        s.text({90, 11 + i * 5.0, 40, 5}, werte.at(i)).size(9).align(Qt::AlignRight);
    }

    report::Band& f = r.pageFooter().height(7);
    f.rule(0.5, 0.2);
    // Passed as a lambda, so the application's display name is read when the footer is evaluated,
    // not while the report is being built.
    f.text({0, 1.5, 120, 4}, [](const StatCtx&) {
        return QStringLiteral("Erstellt mit %1 – Spielplatz-Verwaltung").arg(QGuiApplication::applicationDisplayName());
    }).size(7);
    f.pageNumber({120, 1.5, 0, 4}, QStringLiteral("Seite: {page}")).size(7).align(Qt::AlignRight);
    return r;
}

} // namespace reports
