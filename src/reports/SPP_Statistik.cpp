/*
 * Counts the playgrounds and objects of one customer or a whole tenant with grouped SQL statements
 * and turns the figures into German display texts. statKontext comes first: it settles tenant,
 * table names and engine, and the counting functions take that context together with a connection.
 * Their row filters all start from statBestand, so class figures, inventory and sand areas agree
 * on which rows stand. No state is kept between calls. Database errors reach the caller as
 * exceptions, except in setzeListenMarke, which reports them through its return value.
 */
#include "reports/SPP_Statistik.h"

#include "core/DataModule.h"
#include "core/Fehlerklassen.h"
#include "core/KundenDaten.h"
#include "db/Conditions.h"
#include "platform/Decimal.h"

#include <QSet>

namespace reports {

const QString kSandFehler = QStringLiteral("FEHLER:\r\n\r\nFehler bei der Ermittlung der Sandflächen.\r\nKonvertierungsfehler");

namespace {

// Rows that stand: not deleted, not removed for good.
db::Conditions statBestand(const StatKontext& k, const QString& a) {
    db::Conditions w{db::Dialect(k.engine)};
    w.equals(a + QStringLiteral("Mandant"), k.mandant);
    w.isNull(a + QStringLiteral("LoeDat"));
    // NULL < 9 is not true in SQL, so without the IS NULL branch rows with no Dauer_Entf would
    // drop out of the counts. The prefix `a` is empty for a single table and "o." where the
    // statement uses an alias.
    w.add(QStringLiteral("(%1Dauer_Entf < 9 OR %1Dauer_Entf IS NULL)").arg(a));
    if (k.kunde > 0) w.equals(a + QStringLiteral("LfdNr_VAKO001"), k.kunde);
    return w;
}

// Play objects whose class or name speaks of sand.
db::Conditions sandBed(const StatKontext& k, const QString& a) {
    db::Conditions w = statBestand(k, a);
    w.equals(a + QStringLiteral("ObjektArt"), 2);
    // The two name tests form their own OR group and enter w as one condition, so either hit is
    // enough while tenant, deletion and ObjektArt still have to match.
    db::Conditions oder{db::Dialect(k.engine), db::Conditions::Join::Or};
    oder.contains(a + QStringLiteral("ObjektKlasse"), QStringLiteral("sand"));
    oder.contains(a + QStringLiteral("ObjektBezeichnung"), QStringLiteral("sand"));
    w.add(oder);
    return w;
}

} // namespace

StatKontext statKontext(core::TDataModule01& dm, int kunde) {
    StatKontext k;
    k.mandant = core::mandantNr(dm);
    k.kunde = kunde;
    k.engine = dm.db().engine();
    // Table names go into the SQL text itself, because identifiers cannot be bound as parameters.
    k.t010 = core::kundenTabelle(dm, QStringLiteral("VAKO010"));
    k.t018 = core::kundenTabelle(dm, QStringLiteral("VAKO018"));
    k.t033 = core::kundenTabelle(dm, QStringLiteral("VAKO033"));
    return k;
}

KlassenZahlen klassenZahlen(db::Connection& c, const StatKontext& k) {
    db::Conditions w = statBestand(k, {});
    // ObjektArt 1 fills platz and anything above it fills objekt. This is wider than the object
    // inventory in bestand, which takes ObjektArt 2 alone.
    w.compare(QStringLiteral("ObjektArt"), QStringLiteral(">="), 1);
    const QString art = QStringLiteral("CASE WHEN ObjektArt = 1 THEN 1 ELSE 2 END");
    const QString fk = QStringLiteral("COALESCE(Fehlerklasse, 0)");
    const db::Rows rows = c.select(QStringLiteral("SELECT %1 AS art, %2 AS fk, COUNT(ObjektBezeichnung) AS anzahl FROM %3%4 GROUP BY %1, %2")
                                       .arg(art, fk, k.t010, w.where()),
                                   w.binds());
    KlassenZahlen z;
    for (const db::Row& r : rows) {
        auto& feld = r.toInt(QStringLiteral("art")) == 1 ? z.platz : z.objekt;
        const int klasse = r.toInt(QStringLiteral("fk"));
        const int n = r.toInt(QStringLiteral("anzahl"));
        // The total is raised before the range check: a group of 4 objects in class 7 adds 4 to
        // objekt[9] and to no other entry.
        feld[9] += n;
        if (klasse >= 0 && klasse <= 6) feld[klasse] += n;
    }
    return z;
}

QString anteilText(int n, int gesamt) {
    if (gesamt <= 0 || n == 0) return QStringLiteral("0,0");
    // Widened to 64 bits first, as n * 100 overflows an int from about 21.5 million. For 9 of 200
    // this is 900 / 200, printed as "4,5".
    return platform::Decimal::fromInt(std::int64_t(n) * 100).divided(platform::Decimal::fromInt(gesamt), 1).toGerman(1);
}

QString tortenText(int klasse, int n, int gesamt) {
    const QString name = klasse == 0 ? QStringLiteral("ohne:") : QStringLiteral("FK%1:").arg(klasse);
    // The percent sign after %3 has no digit behind it, so arg() leaves it as text: class 3 with 9
    // of 200 gives "FK3: 9 [4,5%]".
    return QStringLiteral("%1 %2 [%3%]").arg(name).arg(n).arg(anteilText(n, gesamt));
}

QColor statistikFarbe(int klasse) { return core::klassenStatistikFarbe(klasse); }

QString statBewertung(int klasse) {
    static const char* const t[] = {"ungeprüft", "ohne Mangel", "Pflegemangel", "leichter Mangel", "leichter Mangel",
                                    "schwerer Mangel", "schwerer Mangel"};
    return klasse >= 0 && klasse <= 6 ? QString::fromUtf8(t[klasse]) : QString();
}

QString statReaktion(int klasse) {
    // Classes 3 and 4 share a rating in statBewertung, as do 5 and 6; the reaction time tells them
    // apart. The range check below protects the seven-entry array.
    static const char* const t[] = {"", "", "", "3 Mon", "1 Mon", "1 Wo", "SOFORT"};
    return klasse >= 0 && klasse <= 6 ? QString::fromUtf8(t[klasse]) : QString();
}

// Text longer than `breite` comes back whole, not cut.
QString rechtsBuendig(const QString& text, int breite) { return text.rightJustified(breite, QLatin1Char(' ')); }

bool klasseInListe(const QVariant& statLi) {
    // The subquery in bestand yields null for a class that has no row, and such a class belongs in
    // the list.
    if (statLi.isNull()) return true;
    const QString t = statLi.toString().trimmed();
    return t.isEmpty() || t == QLatin1String("NULL") || t == QLatin1String("1");
}

Bestand bestand(db::Connection& c, const StatKontext& k) {
    Bestand b;
    for (int art : {1, 2}) {
        db::Conditions w = statBestand(k, QStringLiteral("o."));
        w.equals(QStringLiteral("o.ObjektArt"), art);
        // This drops NULL as well as empty classes, so COUNT(o.ObjektKlasse) equals the number of
        // rows in each group.
        w.add(QStringLiteral("o.ObjektKlasse > ''"));
        QString sql;
        if (art == 1) {
            sql = QStringLiteral("SELECT o.ObjektKlasse AS name, COUNT(o.ObjektKlasse) AS anzahl, NULL AS statli FROM %1 o%2 "
                                 "GROUP BY o.ObjektKlasse ORDER BY o.ObjektKlasse")
                      .arg(k.t010, w.where());
        } else {
            // the mark of the class's first row; a class without a row is taken into the list
            sql = QStringLiteral("SELECT o.ObjektKlasse AS name, COUNT(o.ObjektKlasse) AS anzahl, "
                                 "(SELECT MIN(s.StatLi) FROM %2 s WHERE s.Klasse = o.ObjektKlasse) AS statli FROM %1 o%3 "
                                 "GROUP BY o.ObjektKlasse ORDER BY o.ObjektKlasse")
                      .arg(k.t010, k.t033, w.where());
        }
        for (const db::Row& r : c.select(sql, w.binds())) {
            BestandZeile z{r.str(QStringLiteral("name")), r.toInt(QStringLiteral("anzahl")), {}};
            // If a class has several rows, MIN takes the smallest mark, so a 0 beside a 1 gives
            // "NEIN". The printed list skips classes by comparing with exactly this text.
            if (art == 2) z.marke = klasseInListe(r.value(QStringLiteral("statli"))) ? QStringLiteral("√") : QStringLiteral("NEIN");
            (art == 1 ? b.plaetze : b.objekte) << z;
        }
    }
    return b;
}

bool setzeListenMarke(db::Connection& c, const StatKontext& k, const QString& klasse, bool inListe, QString* fehler) {
    try {
        // Sets the mark on each row of the class. True means the statement ran, not that a row was
        // changed.
        c.execute(QStringLiteral("UPDATE %1 SET StatLi = ? WHERE Klasse = ?").arg(k.t033), {inListe ? 1 : 0, klasse});
        return true;
    } catch (const db::DbError& e) {
        if (fehler) *fehler = e.message();
        return false;
    }
}

SandZahlen sandZahlen(db::Connection& c, const StatKontext& k) {
    SandZahlen s;
    const db::Conditions alle = sandBed(k, {});
    // COUNT without GROUP BY returns one row even when nothing matches, so the result can be
    // dereferenced.
    s.anzahl = c.first(QStringLiteral("SELECT COUNT(LfdNr) AS n FROM %1%2").arg(k.t010, alle.where()), alle.binds())->toInt(QStringLiteral("n"));

    db::Conditions w = sandBed(k, QStringLiteral("o."));
    w.equals(QStringLiteral("z.SA"), QStringLiteral("OMass2"));
    w.add(QStringLiteral("z.Text > ''"));
    const db::Rows texte = c.select(
        QStringLiteral("SELECT z.LfdNr_VAKO010 AS objekt, z.Text AS text FROM %1 z JOIN %2 o ON o.LfdNr = z.LfdNr_VAKO010%3").arg(k.t018, k.t010, w.where()), w.binds());
    // An object may have several area texts; the set counts it once, while each readable text
    // still enters the sum.
    QSet<int> mit;
    platform::Decimal summe;
    for (const db::Row& r : texte) {
        const QString t = r.str(QStringLiteral("text")).trimmed();
        const auto d = platform::Decimal::parseGerman(t);
        mit.insert(r.toInt(QStringLiteral("objekt")));
        if (d)
            summe += *d;
        else
            s.fehlerhaft << t;
    }
    s.mitFlaeche = int(mit.size());
    // Padded to ten characters for the memo: "123,50" gets four blanks in front. The printed list
    // trims them again.
    s.flaeche = rechtsBuendig(summe.toGerman(2), 10) + QStringLiteral(" m²");
    return s;
}

QStringList sandZeilen(const SandZahlen& s) {
    return {QStringLiteral("> SANDFLÄCHEN:  <"),
            QString(),
            s.flaeche + QStringLiteral("  Sand-Fläche (gesamt)"),
            QString(),
            QString(),
            rechtsBuendig(QString::number(s.anzahl), 6) + QStringLiteral("    aktive Sandflächen insgesamt "),
            QString(),
            QStringLiteral("davon:"),
            rechtsBuendig(QString::number(s.mitFlaeche), 6) + QStringLiteral("    Sandflächen mit Flächenangabe"),
            rechtsBuendig(QString::number(s.ohneFlaeche()), 6) + QStringLiteral("    Anzahl Sandflächen OHNE Flächenangabe")};
}

} // namespace reports
