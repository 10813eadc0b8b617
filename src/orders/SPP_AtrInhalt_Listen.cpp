// The two trees of the content editor, its filter lists and the texts around them.
#include "orders/SPP_AtrInhalt.h"

#include "core/DataModule.h"
#include "db/Conditions.h"
#include "db/Connection.h"

namespace orders {

// The texts carry their own line breaks and heading, so callers pass them to the message box
// without adding anything.
const QString kKundeFehlt = QStringLiteral("Fehler\r\n\r\nder gewünschte Kunden-Datensatz kann nicht gelesen werden!");
const QString kVorgaengerHinweis = QStringLiteral("Objekte werden vom Vorgänger-Auftrag übernommen ...");
const QString kKeineOrtsteile = QStringLiteral("Ortsteile:\r\n\r\nEs sind keine Ortsteile eingetragen!");
const QString kKeinePlatzarten = QStringLiteral("Platzarten (Objektklassen):\r\n\r\nEs sind keine Objektklassen eingetragen!");
const QString kKeineObjektKlassen = QStringLiteral("Objekt-Klassen:\r\n\r\nEs sind keine Objektklassen eingetragen!");
// Shown when the rows of the source tree cannot be read; the tree is then filled from an empty
// InhaltBaum.
const QString kQuelleFehler = QStringLiteral("Fehler <SQL_AtrInh_1240>\r\n\r\nFehler bei Ermittlung relevante Plätze.");
const QString kSortFehler = QStringLiteral("Fehler <SQL_Sort_1126>\r\n\r\nFehler bei Sort Auftrag.");
// Begins with an empty line because it is made to follow another text, not to stand alone.
const QString kZurueckgenommen = QStringLiteral("\r\n\r\nAlle Änderungen dieses Vorgangs wurden zurückgenommen.");

namespace {

// Columns of a source row, with its playground's row beside it for head nodes.
const QString kQuelleSpalten = QStringLiteral(
    "SELECT o.LfdNr,o.ObjektKlasse,o.ObjektBezeichnung,o.ObjektIdNr,o.Gruppe,o.ObjektArt,o.Dauer_Entf,o.LoeDat,"
    "p.LfdNr_VAKO001,p.ObjektKlasse AS pklasse,p.ObjektBezeichnung AS platz,p.ObjektIdNr AS pident FROM ");

// Collects one column as filter entries. The trimmed text only decides whether an entry is kept:
// blanks and the value `ohne` are dropped. The kept entry is the stored text untrimmed, because it
// goes back into an IN condition and has to equal the column value there.
QStringList texte(const db::Rows& rows, const QString& feld, const QString& ohne = {}) {
    QStringList out;
    for (const db::Row& r : rows) {
        const QString t = r.str(feld).trimmed();
        if (!t.isEmpty() && t != ohne) out << r.str(feld);
    }
    return out;
}

// Turns ticked texts into bind values, so they reach the statement as parameters and not as SQL
// text.
QVariantList werte(const QStringList& l) {
    QVariantList out;
    for (const QString& s : l) out << s;
    return out;
}

// The columns a tree reads, looked up once per result.
struct Spalten {
    int lfdnr, klasse, bez, ident, gruppe, art, dauer, loe, pklasse, platz, pident;
    // All rows of one result share their column positions, so the first row serves for the rest;
    // the caller must have ruled out an empty result. `bezFeld` names the column a node takes its
    // name from, which differs between the two queries.
    Spalten(const db::Row& r, const QString& bezFeld)
        : lfdnr(r.indexOf(QStringLiteral("LfdNr"))), klasse(r.indexOf(QStringLiteral("ObjektKlasse"))), bez(r.indexOf(bezFeld)),
          ident(r.indexOf(QStringLiteral("ObjektIdNr"))), gruppe(r.indexOf(QStringLiteral("Gruppe"))),
          art(r.indexOf(QStringLiteral("ObjektArt"))), dauer(r.indexOf(QStringLiteral("Dauer_Entf"))),
          loe(r.indexOf(QStringLiteral("LoeDat"))), pklasse(r.indexOf(QStringLiteral("pklasse"))),
          platz(r.indexOf(QStringLiteral("platz"))), pident(r.indexOf(QStringLiteral("pident"))) {}
};

QString text(const db::Row& r, int i) { return r.value(i).toString(); }
// NULL reads as 0, so a row without an ObjektArt is handled like kind 0.
int zahl(const db::Row& r, int i) { return r.value(i).toInt(); }

// Neither deleted nor removed for good (a column the result lacks counts as present).
bool lebt(const db::Row& r, const Spalten& s) {
    // The same test as the WHERE clause in SQL_SPP_Quelle: Dauer_Entf of 8 or NULL without a
    // LoeDat is present, Dauer_Entf of 9 is not, and a row with a LoeDat is not, whatever its
    // Dauer_Entf.
    const QVariant d = r.value(s.dauer);
    return (d.isNull() || d.toInt() < 9) && r.value(s.loe).isNull();
}

// `r` is an object's row; the texts come from the playground joined beside it. Only platzNr
// identifies the playground here, since lfdNr is the number of that object.
InhaltKnoten kopfKnoten(const db::Row& r, const Spalten& s) {
    InhaltKnoten k;
    k.klasse = text(r, s.pklasse);
    k.name = text(r, s.platz);
    k.ident = text(r, s.pident);
    k.platzNr = zahl(r, s.gruppe);
    k.lfdNr = zahl(r, s.lfdnr);
    k.kopf = true;
    return k;
}

InhaltKnoten knoten(const db::Row& r, const Spalten& s, bool objekt) {
    InhaltKnoten k;
    k.klasse = text(r, s.klasse);
    k.name = text(r, s.bez);
    k.ident = text(r, s.ident);
    k.platzNr = zahl(r, s.gruppe);
    k.lfdNr = zahl(r, s.lfdnr);
    k.objekt = objekt;
    return k;
}

// Fuellen_ATV_ohne_Atr: playground nodes with their objects; objects whose playground row is not listed
// hang under a head node made from it; storage places and their objects give no node.
InhaltBaum quelleBaum(const db::Rows& rows) {
    // One pass with a small state: the current playground, whether it is a storage place, and
    // whether it has a node objects may hang under. Rows must come grouped by Gruppe with the
    // playground row before its objects. Example as (Gruppe, ObjektArt): (50,1), (50,3), (70,3),
    // (70,4) gives playground 50 with one object and a head node 70 with two, so anzPlaetze is 2
    // and anzObjekte is 3.
    InhaltBaum b;
    b.zeilen = int(rows.size());
    if (rows.isEmpty()) return b;
    const Spalten s(rows.first(), QStringLiteral("ObjektBezeichnung"));
    int gruppe = 0;
    bool lager = false, brauchbar = false;
    for (const db::Row& r : rows) {
        const int art = zahl(r, s.art);
        const int g = zahl(r, s.gruppe);
        if (art <= 1) {
            // Set for storage places and deleted playgrounds too. Their objects then match the
            // current group and are dropped below, instead of opening a head node of their own.
            gruppe = g;
            // a playground after a storage place is no storage place
            lager = art == 0;
            brauchbar = false;
            if (art == 1 && lebt(r, s)) {
                b.plaetze << knoten(r, s, false);
                ++b.anzPlaetze;
                brauchbar = true;
            }
            continue;
        }
        // The group changed without a playground row. `gruppe` moves on only with a living object,
        // so if the first object of group 70 is deleted, the next living one still opens the head
        // node.
        if (g != gruppe) {
            lager = false;
            brauchbar = false;
            if (lebt(r, s)) {
                b.plaetze << kopfKnoten(r, s);
                ++b.anzPlaetze;
                gruppe = g;
                brauchbar = true;
            }
        }
        if (!lager && brauchbar && lebt(r, s) && !b.plaetze.isEmpty()) {
            b.plaetze.last().objekte << knoten(r, s, true);
            ++b.anzObjekte;
        }
    }
    return b;
}

} // namespace

// Reads the rows that may still be added and leaves the nesting to quelleBaum. Without sonder_ one
// query is enough. With it, a first query finds the playgrounds that are new to the order, and a
// second reads the marked objects together with those playground rows.
InhaltBaum AtrInhalt::SQL_SPP_Quelle(const InhaltFilter& f) {
    db::Connection& c = dm_.db();
    const Tabellen t = tabellen();
    // Gruppe holds the LfdNr of the playground's row, so the table is joined to itself: `o` is the
    // listed row, `p` its playground. A row whose Gruppe finds no playground drops out.
    const QString von = t.t010 + QStringLiteral(" o JOIN ") + t.t010 + QStringLiteral(" p ON p.LfdNr=o.Gruppe");
    // uncorrelated: the order's rows are read once, not once per object
    const QString nichtImAuftrag = QStringLiteral("o.LfdNr NOT IN (SELECT LfdNr_VAKO010 FROM ") + t.t051 +
                                   QStringLiteral(" WHERE AtrNrS=? AND LfdNr_VAKO010 IS NOT NULL)");

    // Both the row and its own playground are present: neither deleted nor removed for good.
    auto basis = [&] {
        db::Conditions w(c.dialect());
        w.add(QStringLiteral("(o.Dauer_Entf<9 OR o.Dauer_Entf IS NULL)")).isNull(QStringLiteral("o.LoeDat"));
        w.add(QStringLiteral("(p.Dauer_Entf<9 OR p.Dauer_Entf IS NULL)")).isNull(QStringLiteral("p.LoeDat"));
        // The customer limits the list only when the order has one and GlMandSys is set; otherwise
        // the playgrounds of every customer are offered.
        if (k_.lfdnr001 > 0 && dm_.GlMandSys > 0) w.equals(QStringLiteral("p.LfdNr_VAKO001"), k_.lfdnr001);
        if (!f.ortsteile.isEmpty()) w.in(QStringLiteral("p.Ort_OT"), werte(f.ortsteile));
        if (!f.platzArten.isEmpty()) w.in(QStringLiteral("p.ObjektKlasse"), werte(f.platzArten));
        return w;
    };
    // Kinds 1 and 2 list playground rows only, so ticked object classes are ignored for them.
    const bool klassenFilter = atrArtKz_ > 2 && !f.objektKlassen.isEmpty();

    if (!sonder_) {
        db::Conditions w = basis();
        if (atrArtKz_ < 3) w.equals(QStringLiteral("o.ObjektArt"), 1);
        // The class condition also meets the playground rows. With a class ticked that only
        // objects have, the playground rows fall out and the objects appear under head nodes.
        if (klassenFilter) w.in(QStringLiteral("o.ObjektKlasse"), werte(f.objektKlassen));
        w.add(nichtImAuftrag, {k_.atrNrS});
        // Sorting by class and name is possible below kind 3 because each row is then a
        // playground. From 3 on, quelleBaum needs each playground directly before its objects.
        const QString order = atrArtKz_ < 3 ? QStringLiteral(" ORDER BY o.ObjektKlasse,o.ObjektBezeichnung,o.LfdNr")
                                            : QStringLiteral(" ORDER BY o.Gruppe,o.ObjektArt,o.LfdNr");
        return quelleBaum(c.select(kQuelleSpalten + von + w.where() + order, w.binds()));
    }

    // Marked objects only: objects with a live interval of the order's kind, and the playground rows of
    // those playgrounds that have no row in the order yet.
    auto markiert = [&] {
        // Used twice, for finding the playgrounds and for the objects themselves, so that both
        // queries agree on what counts as marked. The order's kind is the PruefLfdNr looked for.
        db::Conditions w(c.dialect());
        w.compare(QStringLiteral("o.ObjektArt"), QStringLiteral(">"), 1);
        w.add(QStringLiteral("EXISTS (SELECT 1 FROM ") + t.t017 +
                  QStringLiteral(" a WHERE a.LfdNr_VAKO010=o.LfdNr AND a.PruefLfdNr=? AND a.LoeDat IS NULL)"),
              {atrArtKz_});
        if (klassenFilter) w.in(QStringLiteral("o.ObjektKlasse"), werte(f.objektKlassen));
        return w;
    };
    db::Conditions p0 = basis();
    p0.add(markiert());
    // IS NOT NULL is needed here and in nichtImAuftrag: a single NULL in the list would keep NOT
    // IN from ever being true, and the source tree would be empty.
    p0.add(QStringLiteral("o.Gruppe NOT IN (SELECT Gruppe_VAKO010 FROM ") + t.t051 +
               QStringLiteral(" WHERE AtrNrS=? AND Gruppe_VAKO010 IS NOT NULL)"),
           {k_.atrNrS});
    QList<int> neuePlaetze;
    for (const db::Row& r : c.select(QStringLiteral("SELECT DISTINCT o.Gruppe FROM ") + von + p0.where() + QStringLiteral(" ORDER BY o.Gruppe"), p0.binds()))
        neuePlaetze << r.toInt(QStringLiteral("Gruppe"));

    // Reads marked objects not in the order, or the rows of new playgrounds. Say the order has
    // playground 50 with object 51, and 52 (in 50) and 71 (in 70) are marked too: neuePlaetze is
    // {70}, and the query returns 52, 70 and 71. Object 52 hangs under a head node, 71 under its
    // real playground.
    db::Conditions objekte = markiert();
    objekte.add(nichtImAuftrag, {k_.atrNrS});
    db::Conditions oder(c.dialect(), db::Conditions::Join::Or);
    oder.add(objekte);
    if (!neuePlaetze.isEmpty()) oder.in(QStringLiteral("o.LfdNr"), neuePlaetze);
    db::Conditions w = basis();
    w.add(oder);
    return quelleBaum(c.select(kQuelleSpalten + von + w.where() + QStringLiteral(" ORDER BY o.Gruppe,o.LfdNr"), w.binds()));
}

db::Rows AtrInhalt::inhaltZeilen(const QString& atrNrS) {
    const Tabellen t = tabellen();
    // The join to `o` drops content rows whose object no longer exists, while the LEFT JOIN to `p`
    // keeps objects whose playground row is gone, with empty playground columns. SQL_Sort relies
    // on the sort order.
    return dm_.db().select(
        QStringLiteral("SELECT o.ObjektKlasse,p.ObjektBezeichnung AS platz,o.ObjektBezeichnung AS objekt,o.ObjektIdNr,o.ObjektArt,"
                       "o.LfdNr,o.Gruppe,o.NSort,o.LfdNr_VAKO001,a.LfdNr_VAKO010,a.OrdnungsNr,a.AtrNrS,a.TreeTitle,o.Ort_OT,"
                       "p.ObjektKlasse AS pklasse,p.ObjektIdNr AS pident FROM ") +
            t.t051 + QStringLiteral(" a JOIN ") + t.t010 + QStringLiteral(" o ON o.LfdNr=a.LfdNr_VAKO010 LEFT JOIN ") + t.t010 +
            QStringLiteral(" p ON p.LfdNr=o.Gruppe WHERE a.AtrNrS=? ORDER BY o.Gruppe,o.ObjektArt,o.LfdNr"),
        {atrNrS});
}

// Fuellen_ATV_im_Atr: playground rows with their objects; objects without a playground row hang under
// a head node made from the playground's row.
InhaltBaum AtrInhalt::SQL_Sort(const QString& atrNrS) {
    // Unlike quelleBaum this does not look at deletion marks: what is in the order stays visible
    // and can be taken out, even if the object was deleted since.
    InhaltBaum b;
    const db::Rows rows = inhaltZeilen(atrNrS);
    b.zeilen = int(rows.size());
    if (rows.isEmpty()) return b;
    const Spalten s(rows.first(), QStringLiteral("objekt"));
    // Playground nodes take their name from the column `platz`, objects from `objekt`; the other
    // columns are the same.
    const Spalten platz(rows.first(), QStringLiteral("platz"));
    int gruppe = 0;
    for (const db::Row& r : rows) {
        const int g = zahl(r, s.gruppe);
        if (zahl(r, s.art) == 1) {
            b.plaetze << knoten(r, platz, false);
            ++b.anzPlaetze;
            gruppe = g;
            continue;
        }
        // The check for an empty list covers a first object whose Gruppe is 0 or NULL: it equals
        // the starting value of `gruppe`, and last() would have no node to return.
        if (g != gruppe || b.plaetze.isEmpty()) {
            b.plaetze << kopfKnoten(r, s);
            ++b.anzPlaetze;
            gruppe = g;
        }
        b.plaetze.last().objekte << knoten(r, s, true);
        ++b.anzObjekte;
    }
    return b;
}

int AtrInhalt::maxStellen() {
    // An empty table gives NULL, read as 0, and so a width of 1. With 999 as the highest number
    // the next is 1000 and the width 4.
    const int naechste = dm_.db().scalar(QStringLiteral("SELECT MAX(LfdNr) FROM ") + tabellen().t010).toInt() + 1;
    return int(QString::number(naechste).size());
}

namespace {
// Goes together with kundeWert: both test the same number, so the placeholder and its value are
// either both there or both left out.
QString kundeBedingung(int kunde) { return kunde > 0 ? QStringLiteral(" AND (LfdNr_VAKO001=?)") : QString(); }
QVariantList kundeWert(int kunde) { return kunde > 0 ? QVariantList{kunde} : QVariantList{}; }
} // namespace

// The entry "-" is left out of the districts. Only the order's customer limits the list, without
// regard to GlMandSys.
QStringList AtrInhalt::ortsteile() {
    return texte(dm_.db().select(QStringLiteral("SELECT DISTINCT Ort_OT FROM ") + tabellen().t010 +
                                     QStringLiteral(" WHERE ObjektArt=1 AND (Ort_OT>'')") + kundeBedingung(k_.lfdnr001) +
                                     QStringLiteral(" ORDER BY Ort_OT"),
                                 kundeWert(k_.lfdnr001)),
                 QStringLiteral("Ort_OT"), QStringLiteral("-"));
}

QStringList AtrInhalt::platzArten() {
    return texte(dm_.db().select(QStringLiteral("SELECT DISTINCT ObjektKlasse FROM ") + tabellen().t010 + QStringLiteral(" WHERE (ObjektArt=1)") +
                                     kundeBedingung(k_.lfdnr001) + QStringLiteral(" ORDER BY ObjektKlasse"),
                                 kundeWert(k_.lfdnr001)),
                 QStringLiteral("ObjektKlasse"));
}

// Reads rows above kind 1, so these are classes of objects; platzArten reads the same column for
// the playgrounds.
QStringList AtrInhalt::objektKlassen() {
    return texte(dm_.db().select(QStringLiteral("SELECT DISTINCT ObjektKlasse FROM ") + tabellen().t010 +
                                     QStringLiteral(" WHERE (ObjektArt>1) AND (ObjektKlasse>'')") + kundeBedingung(k_.lfdnr001) +
                                     QStringLiteral(" ORDER BY ObjektKlasse"),
                                 kundeWert(k_.lfdnr001)),
                 QStringLiteral("ObjektKlasse"));
}

// ---- texts --------------------------------------------------------------------------------------

StatusWort statusWort(QChar status) {
    // A status not listed here gives an empty word in black.
    switch (status.unicode()) {
    case '0': return {QStringLiteral("INAKTIV"), 0};
    case '1': return {QStringLiteral("AKTIV"), 1};
    case '2': return {QStringLiteral("BEENDET"), 2};
    case '6': return {QStringLiteral("SPERRE"), 2};
    case '7': return {QStringLiteral("STORNIERT"), 2};
    default: return {};
    }
}

// Compares character codes, so '0' and '1' show the panel and '2', '6' and '7' hide it.
bool alleSichtbar(QChar status) { return status < QLatin1Char('2'); }

// A press in the content tree is refused only at '2'; the other three events are refused at
// everything above '1'. At '6', for example, a content row can be pressed, but a double click on
// it is refused.
QString bewegungGesperrt(Bewegung b, QChar status, int zugriff, const QString& atrNrS) {
    if (zugriff >= kStufeAbgeschlossen) return {};
    if (b == Bewegung::KlickZiel)
        return status == QLatin1Char('2')
                   ? QStringLiteral("ACHTUNG:\r\n\r\nder Auftrag ist bereits ABGESCHLOSSEN und darf deshalb NICHT mehr verändert werden!")
                   : QString();
    if (status <= QLatin1Char('1')) return {};
    return QStringLiteral("ACHTUNG:\r\n\r\nder Auftrag >") + atrNrS +
           QStringLiteral("< ist bereits ABGESCHLOSSEN und darf deshalb NICHT mehr verändert werden!");
}

// Rows alone do not make a playground: a result of storage places only has zeilen above 0 but
// anzPlaetze 0, and gives the "KEINE" text as well.
QString quelleTitel(const InhaltBaum& q, bool sonder, int atrArtKz) {
    const int n = q.zeilen > 0 ? q.anzPlaetze : 0;
    if (sonder) {
        if (n == 0) return QStringLiteral("KEINE Objekte mehr zuzuordnen!");
        if (n == 1) return QStringLiteral("noch 1 Objekt/Platz nicht zugeordnet");
        return QStringLiteral("%1 Plätze mit %2 Objekt/en nicht zugeordnet").arg(n).arg(q.anzObjekte);
    }
    if (n == 0) return QStringLiteral("KEINE Plätze mehr zuzuordnen!");
    if (n == 1) return QStringLiteral("noch 1 Platz nicht zugeordnet");
    return QString::number(n) + QStringLiteral(" Plätze ") +
           (atrArtKz > 3 ? QStringLiteral(" mit %1 Objekte/n").arg(q.anzObjekte) : QString()) + QStringLiteral(" noch nicht zugeordnet");
}

QString alleHinzuText(const InhaltBaum& q) {
    return q.anzPlaetze > 0 ? QStringLiteral("Alle %1 Plätze HINZU").arg(q.anzPlaetze) : QStringLiteral("Alle Plätze HINZU");
}

// The wording right after filling the tree. It does not know the order's kind, so the number of
// objects alone decides whether they are mentioned.
QString zielTitelGefuellt(int plaetze, int objekte) {
    if (plaetze <= 0) return QStringLiteral("KEINE Objekte im Auftrag!");
    if (plaetze == 1) return QStringLiteral("1 Objekt im Auftrag");
    return QString::number(plaetze) + QStringLiteral(" Plätze ") +
           (objekte > 0 ? QStringLiteral(" mit %1 Objekten im Auftrag.").arg(objekte) : QString());
}

// Here the order's kind decides, not the count: from kind 4 on objects are mentioned even when
// there are 0.
QString zielTitel(int plaetze, int objekte, int atrArtKz) {
    const bool mitObjekten = atrArtKz >= 4;
    if (plaetze == 1)
        return mitObjekten ? QStringLiteral("1 Platz mit %1 Objekt/en im Auftrag enthalten").arg(objekte)
                           : QStringLiteral("1 Platz im Auftrag enthalten");
    return mitObjekten ? QStringLiteral("%1 Plätze mit %2 Objekt/en im Auftrag enthalten").arg(plaetze).arg(objekte)
                       : QStringLiteral("%1 Plätze im Auftrag enthalten").arg(plaetze);
}

// Orders of a customer with a database of their own never get the add-all button, whatever the
// tree shows.
bool alleHinzuAktiv(const InhaltBaum& q, QChar status, bool eigeneDb) {
    return q.anzPlaetze > 0 && status != QLatin1Char('2') && !eigeneDb;
}

QString frageAlleHinzu(int plaetze, const QString& atrNrS) {
    // Joined with + and not with arg(), so a percent sign in the order number stays as it is.
    return QStringLiteral("Verarbeitungs-Frage:\r\n\r\nSollen ALLE > ") + QString::number(plaetze) + QStringLiteral(" < Plätze,") +
           QStringLiteral("\r\nmit ALLEN Objekten\r\nzum Auftrag  \"") + atrNrS + QStringLiteral("\"  hinzugefügt werden!\r\n\r\n");
}

QString frageAlleZurueck(int plaetze, const QString& atrNrS) {
    return QStringLiteral("Verarbeitungs-Frage:\r\n\r\nSollen ALLE ") + QString::number(plaetze) + QStringLiteral(" Plätze ") +
           QStringLiteral("\r\naus dem Auftrag > ") + atrNrS + QStringLiteral(" < entfernt werden?");
}

QString frageVerlassen(const QString& atrNrS) {
    return QStringLiteral("Auftrag :") + atrNrS + QStringLiteral("\r\n\r\nWollen Sie die Positions-Verwaltung des Auftrags abschliessen?");
}

// Without a customer the name and place are ignored, so callers may pass empty texts.
QString auftragZeile(const QString& atrNrS, const QString& suchName, const QString& ort, bool mitKunde) {
    return mitKunde ? atrNrS + QStringLiteral(": ") + suchName + QStringLiteral(", ") + ort : QStringLiteral("bearbeiteter Auftrag: ") + atrNrS;
}

} // namespace orders
