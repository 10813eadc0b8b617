/*
 * Builds the queries, sort orders, filter lists and CSV export for an overview of meter readings.
 * zaehlerUebersicht and zaehlerFilterListen share the joins of zaehlerQuellen and the limits of
 * grundBedingung, so both keep to the same tenant and customers. The aliases z for the reading, o
 * for its object and p for the playground run through the SQL texts, conditions and sort orders,
 * and have to be changed together. The caller passes the order from ZaehlerSortierung into the
 * query, and can hand the finished query to zaehlerExport.
 */
#include "playgrounds/SPP_ObjektZaehler.h"

#include "core/AnzeigeText.h"
#include "core/DataModule.h"
#include "core/GridExport.h"
#include "db/Conditions.h"
#include "db/Connection.h"
#include "db/Resolver.h"
#include "platform/PathMapping.h"
#include "playgrounds/SPP_Objekte_2_Zaehler.h"

#include <QDir>
#include <algorithm>
#include <QFileInfo>
#include <QSet>

namespace playgrounds {

const QString kZaehlerSelektionsFehler = QStringLiteral("Fehler:\r\n\r\nBei der Selektion ist ein Fehler aufgetreten <SQL_Zae_304>");
const QString kZaehlerOrdnerFehlt = QStringLiteral("Fehler:\r\n\r\nDer Export-Ordner \"%1\" ist nicht vorhanden.");

namespace {
// A date not after this one sets no bound.
const QDate kOhneGrenze(2000, 1, 1);

// The aliases given here are used elsewhere: PBezeichnung and OBezeichnung in the fixed sort
// orders, these and others such as EDat and ADat as grid fields. Renaming one breaks those places.
const QString kUebersichtSpalten = QStringLiteral(
    "SELECT z.LfdNr,z.AbleseDat,z.Zaehlerart,z.ZaehlerNr,z.Zaehler,z.Bemerkung,o.ObjektBezeichnung OBezeichnung,o.LfdNr OLfdNr,"
    "o.ObjektKlasse OOKlasse,p.ObjektBezeichnung PBezeichnung,p.LfdNr PLfdNr,p.ObjektKlasse POKlasse,z.ErstDat EDat,"
    "z.ErstKenn EKenn,z.AendDat ADat,z.AendKenn AKenn,o.Hersteller,o.Modellname,o.HArtNr,z.LfdNr_VAKO010");

// Readings with their object and its playground; one without either row is not listed.
QString zaehlerQuellen(db::Connection& c) {
    // VAKO010 is joined twice, once for the object and once for the row its Gruppe points to. The
    // text starts with a blank because it is appended directly to a column list.
    const db::Resolver r(c);
    return QStringLiteral(" FROM ") + r.table(QStringLiteral("VAKO031")) + QStringLiteral(" z JOIN ") +
           r.table(QStringLiteral("VAKO010")) + QStringLiteral(" o ON o.LfdNr=z.LfdNr_VAKO010 JOIN ") +
           r.table(QStringLiteral("VAKO010")) + QStringLiteral(" p ON p.LfdNr=o.Gruppe");
}

// The readings the window may show: of the tenant, in tenant mode of the active customer (else of the
// user's customers), not deleted, in the reading-date range or, when `eingabe`, entered on the day asked.
db::Conditions grundBedingung(core::TDataModule01& dm, const ZaehlerAuswahl& a, bool eingabe) {
    db::Conditions w(dm.db().dialect());
    // A blank tenant or "0" sets no tenant condition.
    const QString mandant = dm.GlMandant.trimmed();
    if (!mandant.isEmpty() && mandant != QLatin1String("0")) w.equals(QStringLiteral("p.Mandant"), mandant.toInt());
    if (dm.GlMandSys > 0) {
        // An active customer narrows the list to that one; the access list counts only while none
        // is active.
        if (dm.GlLfdNr001 > 0) {
            w.equals(QStringLiteral("p.LfdNr_VAKO001"), dm.GlLfdNr001);
        } else if (!dm.GlLiZugriff001.isEmpty()) {
            QList<int> kunden;
            for (const QString& k : dm.GlLiZugriff001) kunden.append(k.trimmed().toInt());
            w.in(QStringLiteral("p.LfdNr_VAKO001"), kunden);
        }
    }
    w.isNull(QStringLiteral("z.LoeDat"));
    // Both must hold: the caller allows the entry day and the user chose it. Passing the same day
    // twice makes a range of one day.
    if (eingabe && a.nachEingabe) {
        w.days(QStringLiteral("z.ErstDat"), a.eingabeTag, a.eingabeTag);
    } else {
        // A bis that is not after von is dropped: von 10.05.2024 with bis 01.05.2024 gives the
        // start 10.05.2024 and no end. The start itself is dropped when it is 01.01.2000 or
        // earlier.
        const QDate ab = a.von > kOhneGrenze ? a.von : QDate();
        const QDate bis = a.bis > kOhneGrenze && a.bis > a.von ? a.bis : QDate();
        w.days(QStringLiteral("z.AbleseDat"), ab, bis);
    }
    return w;
}

} // namespace

QString zaehlerExportFertig(const QString& datei) {
    return QStringLiteral("Verarbeitungshinweis:\r\n\r\nDie Tabellendaten wurden exportiert!\r\n-> ") + core::anzeigePfad(datei);
}

// The position of an entry is the wahl that ZaehlerSortierung::fest takes, so this list and its
// ordnungen must stay in step: entry 1 here belongs to ordnungen[1].
const QStringList& zaehlerSortierungen() {
    static const QStringList l{QStringLiteral("LfdNr Ablesung"), QStringLiteral("ZählerNr > Ablesedatum"),
                               QStringLiteral("AbleseDatum > Objekt"), QStringLiteral("Platz > Objekt > Ablesung")};
    return l;
}

// The leading digit of each entry equals its position; keep it so when adding a kind.
const QStringList& zaehlerArtEintraege() {
    static const QStringList l{QStringLiteral("0  Wasserzähler"), QStringLiteral("1  Stromzähler"), QStringLiteral("2  Gaszähler")};
    return l;
}

// Any number is accepted: -1, as for no selection, becomes 0, and 7 becomes 3. The whole order
// sits in feld1 with its own directions, so richtung is emptied, or orderBy would append a second
// one. Every order ends in z.LfdNr, which settles ties.
ZaehlerSortierung ZaehlerSortierung::fest(int wahl) {
    static const char* const ordnungen[] = {" z.LfdNr DESC", " z.ZaehlerNr,z.AbleseDat DESC,PBezeichnung,z.LfdNr DESC",
                                            " z.AbleseDat DESC,PBezeichnung,OBezeichnung,z.LfdNr DESC",
                                            " PBezeichnung,OBezeichnung,z.AbleseDat DESC,z.LfdNr DESC"};
    ZaehlerSortierung s;
    s.feld1 = QString::fromLatin1(ordnungen[std::clamp(wahl, 0, 3)]);
    s.richtung.clear();
    return s;
}

// Gives the bare column in capitals: "z.AbleseDat" becomes "ABLESEDAT". Without a dot indexOf
// returns -1, so mid starts at 0 and keeps the whole text. For a fixed order it gives a longer
// text such as "LFDNR DESC", which matches no single column.
QString ZaehlerSortierung::spalte() const {
    const QString f = feld1.trimmed();
    return f.mid(f.indexOf(QLatin1Char('.')) + 1).toUpper();
}

// The same column again switches between ascending and descending; another one starts ascending.
// After fest(1), "ZaehlerNr" gives "z.ZAEHLERNR" ascending, because the fixed order does not count
// as that column; the next call with it sets DESC, and the one after that clears it.
ZaehlerSortierung ZaehlerSortierung::nachSpalte(const QString& field) const {
    const QString f = field.mid(field.indexOf(QLatin1Char('.')) + 1).toUpper();
    ZaehlerSortierung s;
    if (f == spalte()) {
        s.feld1 = feld1;
        s.richtung = richtung.trimmed().isEmpty() ? QStringLiteral(" DESC ") : QString();
    } else {
        s.feld1 = f;
        s.richtung.clear();
    }
    // the reading's own columns with their table: a bare name may be a column of the objects too
    static const QStringList eigene{QStringLiteral("LFDNR"),     QStringLiteral("ABLESEDAT"), QStringLiteral("ZAEHLERART"),
                                    QStringLiteral("ZAEHLERNR"), QStringLiteral("ZAEHLER"),   QStringLiteral("BEMERKUNG")};
    // spalte() strips a table prefix that is already there, so a feld1 taken over with "z." does
    // not get it twice.
    if (eigene.contains(s.spalte())) s.feld1 = QStringLiteral("z.") + s.spalte();
    return s;
}

// The parts are joined without separators, so richtung brings its own blanks; simplified() removes
// the surplus ones.
QString ZaehlerSortierung::orderBy() const { return (feld1 + richtung + feld2).simplified(); }

QList<core::GridColumn> zaehlerUebersichtSpalten() {
    using core::GridFormat;
    // The fields refer to the columns and aliases of kUebersichtSpalten. zaehlerExport uses the
    // same list, so a column added or moved here changes the CSV file as well.
    return {{QStringLiteral("LfdNr"), QStringLiteral("LfdNr"), 5, GridFormat::Integer},
            {QStringLiteral("AbleseDat"), QStringLiteral("Ablesedatum"), 10, GridFormat::Date},
            {QStringLiteral("Zaehlerart"), QStringLiteral("Z-Art"), 5, GridFormat::Integer},
            {QStringLiteral("ZaehlerNr"), QStringLiteral("Zähler-Nr"), 15},
            zaehlerStandSpalte(QStringLiteral("Zählerstand"), 11),
            {QStringLiteral("Bemerkung"), QStringLiteral("Bemerkung"), 70},
            {QStringLiteral("OBezeichnung"), QStringLiteral("Objekt"), 40},
            {QStringLiteral("OLfdNr"), QStringLiteral("O-Nr"), 7, GridFormat::Integer},
            {QStringLiteral("OOKlasse"), QStringLiteral("Objekt-Art"), 20},
            {QStringLiteral("Pbezeichnung"), QStringLiteral("Platz"), 30},
            {QStringLiteral("PLfdNr"), QStringLiteral("P-Nr"), 7, GridFormat::Integer},
            {QStringLiteral("POKlasse"), QStringLiteral("Platz-Art"), 10},
            {QStringLiteral("EDat"), QStringLiteral("Erstellt"), 9, GridFormat::Date},
            {QStringLiteral("ADat"), QStringLiteral("Geändert"), 9, GridFormat::Date}};
}

// Returns exactly one heading per column in the same order, because zaehlerExport pairs the two
// lists by index. The heading is the field name, not the grid title: "ZaehlerNr", not "Zähler-Nr".
QStringList zaehlerExportKopf(const QList<core::GridColumn>& spalten) {
    QStringList kopf;
    for (const core::GridColumn& s : spalten) {
        if (s.field.compare(QLatin1String("LfdNr_VAKO010_A"), Qt::CaseInsensitive) == 0) kopf << QStringLiteral("Platz-Nr");
        else if (s.field.compare(QLatin1String("LfdNr_VAKO010"), Qt::CaseInsensitive) == 0) kopf << QStringLiteral("Obj-Nr");
        else kopf << s.field;
    }
    return kopf;
}

// The ORDER BY is not part of the SQL text but handed over separately. Every text filter that is
// empty is left out.
core::GridQuery zaehlerUebersicht(core::TDataModule01& dm, const ZaehlerAuswahl& a, const ZaehlerSortierung& s) {
    db::Connection& c = dm.db();
    db::Conditions w = grundBedingung(dm, a, true);
    // 0 is a kind of its own, so only a negative number stands for all kinds.
    if (a.art >= 0) w.equals(QStringLiteral("z.Zaehlerart"), a.art);
    // The pairs point to the strings inside a and are used only during this call.
    const std::pair<const char*, const QString*> texte[] = {
        {"p.Ort_OT", &a.ortsteil},     {"p.ObjektKlasse", &a.platzart}, {"o.ObjektKlasse", &a.objektklasse},
        {"o.Hersteller", &a.hersteller}, {"o.Modellname", &a.modell},    {"o.HArtNr", &a.artNr}};
    for (const auto& [spalte, wert] : texte)
        if (!wert->isEmpty()) w.equals(QString::fromLatin1(spalte), *wert);
    return {kUebersichtSpalten + zaehlerQuellen(c) + w.where(), w.binds(), s.orderBy(), QStringLiteral("z.LfdNr DESC"), QStringLiteral("LfdNr")};
}

// Only the basic limits apply, not the kind or the text filters already chosen, so the lists do
// not shrink with each choice. As eingabe is false, the reading dates decide even when
// a.nachEingabe is set.
ZaehlerFilterListen zaehlerFilterListen(core::TDataModule01& dm, const ZaehlerAuswahl& a) {
    db::Connection& c = dm.db();
    const db::Conditions w = grundBedingung(dm, a, false);
    // one pass over the readings gives the properties of their objects and playgrounds; the lists are
    // drawn from these few rows
    const db::Rows rows = c.select(QStringLiteral("SELECT DISTINCT p.Ort_OT AS Ortsteil, p.ObjektArt AS PArt, p.ObjektKlasse AS "
                                                  "PKlasse, o.ObjektArt AS OArt, o.ObjektKlasse AS OKlasse, o.Hersteller, "
                                                  "o.Modellname, o.HArtNr") +
                                       zaehlerQuellen(c) + w.where(),
                                   w.binds());
    QSet<QString> ortsteile, platzarten, hersteller, modelle, artNr;
    // Kept with the object kind, because the kind decides the order below; a class found under two
    // kinds is in here twice.
    QSet<std::pair<int, QString>> klassen;
    const auto nimm = [](QSet<QString>& in, const QString& v) {
        if (!v.trimmed().isEmpty()) in.insert(v);
    };
    for (const db::Row& r : rows) {
        const QString ort = r.str(QStringLiteral("Ortsteil"));
        // The comparison goes by character code: "   " and " - " drop out, "Altstadt" stays.
        if (ort > QStringLiteral(" - ")) nimm(ortsteile, ort);   // blanks and dashes stand for none
        // Only a parent row of ObjektArt 1 adds its class to the playground kinds; the reading
        // still counts for the other lists.
        if (r.toInt(QStringLiteral("PArt")) == 1) nimm(platzarten, r.str(QStringLiteral("PKlasse")));
        if (!r.str(QStringLiteral("OKlasse")).trimmed().isEmpty())
            klassen.insert({r.toInt(QStringLiteral("OArt")), r.str(QStringLiteral("OKlasse"))});
        nimm(hersteller, r.str(QStringLiteral("Hersteller")));
        nimm(modelle, r.str(QStringLiteral("Modellname")));
        nimm(artNr, r.str(QStringLiteral("HArtNr")));
    }
    // A QSet has no fixed order, so each list is sorted before it is handed out. The order goes by
    // character code, which puts capitals before small letters and umlauts after z.
    const auto sortiert = [](const QSet<QString>& in) {
        QStringList l(in.begin(), in.end());
        std::sort(l.begin(), l.end());
        return l;
    };
    ZaehlerFilterListen l;
    l.ortsteile = sortiert(ortsteile);
    l.platzarten = sortiert(platzarten);
    l.hersteller = sortiert(hersteller);
    l.modelle = sortiert(modelle);
    l.artNr = sortiert(artNr);
    // the classes by object kind first, as the kinds group them
    QList<std::pair<int, QString>> k(klassen.begin(), klassen.end());
    // Pairs sort by kind, then by class, and the loop keeps the first of equal names: (1,
    // "Wippe"), (2, "Bank"), (3, "Bank") give "Wippe", "Bank".
    std::sort(k.begin(), k.end());
    for (const auto& [art, klasse] : k)
        if (!l.objektklassen.contains(klasse)) l.objektklassen.append(klasse);
    return l;
}

// Names the file after the range: 01.01.2024 to 31.12.2024 gives "240101_241231.csv", and the same
// range gives the same name again. Without a configured folder, or when the path cannot be mapped,
// the result is empty, which zaehlerExport answers with its missing-folder message.
QString zaehlerExportDatei(const core::TDataModule01& dm, const QDate& von, const QDate& bis) {
    const QString ordner = dm.paths.sDatExpDir.trimmed();
    if (ordner.isEmpty()) return {};
    const QString name = von.toString(QStringLiteral("yyMMdd")) + QLatin1Char('_') + bis.toString(QStringLiteral("yyMMdd")) +
                         QStringLiteral(".csv");
    const QString pfad = platform::mapPath(ordner);
    return pfad.isEmpty() ? QString() : QDir(pfad).filePath(name);
}

// Refuses before reading any data when datei is empty or its folder does not exist; the folder is
// not created. The message then names the configured folder or the folder of datei. fehler may be
// null for this check.
bool zaehlerExport(core::TDataModule01& dm, const core::GridQuery& q, const QString& orderBy, const QString& datei,
                   QString* fehler) {
    const QString ordner = datei.isEmpty() ? dm.paths.sDatExpDir : QFileInfo(datei).absolutePath();
    if (datei.isEmpty() || !QFileInfo(ordner).isDir()) {
        if (fehler) *fehler = kZaehlerOrdnerFehlt.arg(core::anzeigePfad(ordner));
        return false;
    }
    // the first line names the fields, as the readers of the file expect
    const QList<core::GridColumn> spalten = zaehlerUebersichtSpalten();
    const QStringList kopf = zaehlerExportKopf(spalten);
    QList<core::CsvColumn> csv;
    // Heading i belongs to column i, which holds because zaehlerExportKopf adds one entry per
    // column.
    for (int i = 0; i < spalten.size(); ++i) csv.append({spalten.at(i), kopf.at(i), {}});
    return core::exportCsv(dm.db(), q, orderBy, csv, datei, core::CsvEncoding::Windows1252, fehler);
}

} // namespace playgrounds
