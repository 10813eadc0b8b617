/*
 * Loads and saves the two kinds of description behind the details page: one VAKO016 row for a
 * playground, and VAKO018 rows sorted by a kind code in SA for other objects. The load functions
 * fill plain structs that keep what was read. A save gets such a struct back and uses the read
 * state to tell what the user changed and to refuse a clash with another change.
 * schreibeBeschreibung is the entry from the record's save and picks the path by ObjektArt.
 * Failures leave as exceptions, so the transaction opened by each writer ends without its commit.
 */
#include "playgrounds/SPP_Objekte_2_Beschreibung.h"

#include "core/Eingabe.h"
#include "core/FeldWert.h"
#include "core/Feldlaenge.h"
#include "core/KundenDaten.h"
#include "core/DataModule.h"
#include "core/Record.h"
#include "core/TableDataset.h"
#include "core/a_ZFkt_SPP_sql.h"
#include "db/Conditions.h"
#include "db/Connection.h"
#include "db/Resolver.h"
#include "playgrounds/SPP_Objekte_2.h"

namespace playgrounds {

const QString kPlatzBeschreibungLesefehler = QStringLiteral("Fehler <SQL_016 4613>:\r\n\r\nFehler bei Lesen Allg.Daten!");
const QString kObjektBeschreibungLesefehler =
    QStringLiteral("Fehler <SQL_018 4659>:\r\n\r\nFehler bei Lesen Obj.Beschreibung!");
const QString kEingabeNichtGanzzahlig = QStringLiteral(
    "Eingabefehler:\r\n\r\nEs sind nur ganzzahlige numerische Eingagen zulässig\r\n\r\nBitte geben Sie einen korrekten Wert ein!");

// The lists here are suggestions for editable boxes. The row stores the wording itself, not an
// index, so rewording an entry does not touch rows that already hold the old text.
const QStringList kUmgebungen = {QStringLiteral("verdichtete Bebauung (Hochhäuser)"),
                                 QStringLiteral("gemischte Bebauung (Mehrfamilien + Einfamilienhäuser)"),
                                 QStringLiteral("Einzelhaus-Bebauung"), QStringLiteral("Gewerbegebiet"),
                                 QStringLiteral("Schule"), QStringLiteral("KiGa/KiTa"), QStringLiteral("Freizeitanlage"),
                                 QStringLiteral("Waldspielplatz")};
const QStringList kPlatzarten = {QStringLiteral("allg. Spielplatz"), QStringLiteral("Kleinkinder-Spielplatz"),
                                 QStringLiteral("Skateranlage"), QStringLiteral("Abenteuer-Spielplatz"),
                                 QStringLiteral("Trimm-Dich-Anlage/Pfad"), QStringLiteral("Bolzplatz"),
                                 QStringLiteral("Sportplatz")};
const QStringList kZielgruppen = {QStringLiteral("Kleinkinder"), QStringLiteral("Kinder"), QStringLiteral("Jugendliche"),
                                  QStringLiteral("Erwachsene")};
const QStringList kEingaenge = {QStringLiteral("offener Eingang"), QStringLiteral("Eingangs-Tor"), QStringLiteral("Drehkreuz"),
                                QStringLiteral("Geländer"), QStringLiteral("Lauf-Schutz"), QStringLiteral("Schranke")};
const QStringList kUmfriedungen = {QStringLiteral("Zaun (Holz)"), QStringLiteral("Zaun (Metall)"), QStringLiteral("Mauer"),
                                   QStringLiteral("Hecke"), QStringLiteral("Büsche"), QStringLiteral("Böschung"),
                                   QStringLiteral("Wasser (Bach ...)")};
const QStringList kNutzungen = {QStringLiteral("ungenutzt"), QStringLiteral("wenig genutzt"),
                                QStringLiteral("gelegentlich genutzt"), QStringLiteral("stark frequentiert"),
                                QStringLiteral("sehr stark frequentiert")};
const QStringList kHygiene = {QStringLiteral("sehr sauber"), QStringLiteral("sauber"), QStringLiteral("verschmutzt"),
                              QStringLiteral("stark verschmutzt"), QStringLiteral("vermüllt"), QStringLiteral("Hundeproblem")};

namespace {

const QString kTabelle016 = QStringLiteral("VAKO016");
const QString kTabelle018 = QStringLiteral("VAKO018");
const QString kOB = QStringLiteral("OB");
// VAKO018.Text holds no more; a longer memo line goes on in the next row.
constexpr int kZeilenBreite = 80;
// Box i of the panel is character i of the flag string, so this count must agree with the boxes
// the panel creates.
constexpr int kWartungBoxen = 9;

// As the object table is chosen (core::spp::objectTable).
bool eigeneDatenbank(const core::TDataModule01& dm) { return !core::eigeneKundenDatenbank(dm); }

// VAKO018 of the record's database: the customer's own one while its objects are kept there (read only).
QString tabelle018(core::TDataModule01& dm) {
    // Only reading comes through here; the save takes its table name from db::Resolver.
    // schreibeBeschreibung returns early while the customer's own database holds the objects, so a
    // write does not start from there.
    return core::kundenTabelle(dm, kTabelle018);
}

// The stamp of VAKO018 titles each line with GlNameEbene1; the save titles them with the record's name.
class TitelFuerZeilen {
public:
    // Keeps the old name before setting the new one. dm is held by reference and must outlive this
    // object.
    TitelFuerZeilen(core::TDataModule01& dm, const QString& titel) : dm_(dm), vorher_(dm.GlNameEbene1) {
        dm_.GlNameEbene1 = titel;
    }
    // Runs on an exception too, so a refused save does not leave the object's name in the shared
    // data module.
    ~TitelFuerZeilen() { dm_.GlNameEbene1 = vorher_; }
    // A copy would put the old name back a second time, possibly while the first object is still
    // in use.
    TitelFuerZeilen(const TitelFuerZeilen&) = delete;
    TitelFuerZeilen& operator=(const TitelFuerZeilen&) = delete;

private:
    core::TDataModule01& dm_;
    QString vorher_;
};

// Turns a failed write into an exception, which skips the caller's commit. rec is a non-const
// reference because Schreib_VAKO016 reads LfdNr from it after an insert.
void post(core::TDataModule01& dm, const QString& tabelle, core::Record& rec, core::PostMode mode) {
    const core::WriteResult w = core::postRow(dm, tabelle, rec, mode);
    core::wirfWennNichtGespeichert(w);
}

// The kind is matched without regard to case, in step with ladeObjektBeschreibung, which
// upper-cases SA before comparing.
db::Conditions zeilenDerArt(core::TDataModule01& dm, int objekt, const QString& sa) {
    db::Conditions w(dm.db().dialect());
    w.equals(QStringLiteral("LfdNr_VAKO010"), objekt).equalsCI(QStringLiteral("SA"), sa);
    return w;
}

// Gruppe is left unset here; Schreib_ObjektBeschreibung fills it with the row's own LfdNr once all
// lines are written.
void neueZeile(core::TDataModule01& dm, const QString& t, int objekt, const QString& sa, const QString& text) {
    core::Record rec{{QStringLiteral("LfdNr_VAKO001"), dm.GlLfdNr001},
                     {QStringLiteral("LfdNr_VAKO010"), objekt},
                     {QStringLiteral("SA"), sa},
                     {QStringLiteral("Text"), text}};
    post(dm, t, rec, core::PostMode::Insert);
}

// A single line: changed in place, inserted when the kind has no row, its rows deleted when empty.
void schreibeZeile(core::TDataModule01& dm, const QString& t, int objekt, const QString& sa, const QString& text) {
    db::Connection& c = dm.db();
    const db::Conditions w = zeilenDerArt(dm, objekt, sa);
    // The lowest LfdNr is the row ladeObjektBeschreibung shows for a kind, so the edit below
    // changes the row the user saw.
    const auto zeile = c.first(QStringLiteral("SELECT LfdNr FROM ") + t + w.where() + QStringLiteral(" ORDER BY LfdNr LIMIT 1"),
                               w.binds());
    if (!zeile) {
        neueZeile(dm, t, objekt, sa, text);
    } else if (text.isEmpty()) {
        // Deletes all rows of the kind, not just the one found. Otherwise a second row would move
        // up and show at the next load.
        c.execute(QStringLiteral("DELETE FROM ") + t + w.where(), w.binds());
    } else {
        core::Record rec{{QStringLiteral("LfdNr"), zeile->toInt(QStringLiteral("LfdNr"))}, {QStringLiteral("Text"), text}};
        post(dm, t, rec, core::PostMode::Edit);
    }
}

// A memo line as rows of at most kZeilenBreite characters, broken after a space where one is.
QStringList teileZeile(const QString& zeile) {
    QStringList teile;
    QString rest = zeile;
    while (core::zeichenZahl(rest) > kZeilenBreite) {
        // the row's width in UTF-16 units: a pair of them stays on one row
        const int vorne = int(core::ersteZeichen(rest, kZeilenBreite).size());
        // The space stays at the end of the left part. For a line of 100 characters with its last
        // space within the first 80 at index 75, bruch is 76: one part of 76 characters, then a
        // rest of 24. Without a space lastIndexOf gives -1, bruch becomes 0 and the line is cut
        // hard at the full width, which also keeps the loop moving.
        int bruch = int(rest.lastIndexOf(QLatin1Char(' '), vorne - 1)) + 1;
        if (bruch <= 0) bruch = vorne;
        teile << rest.left(bruch);
        rest = rest.mid(bruch);
    }
    // The rest is added even when it is empty, so an empty memo line still gives one empty row.
    // Parts joined together give the old line, but a reload shows each part as a memo line of its
    // own.
    return teile << rest;
}

} // namespace

// Flags {true, false, true} with a length of 5 give "10100". Flags past the length are dropped,
// missing ones stay '0'.
QString flagText(const QList<bool>& flags, int laenge) {
    QString s(laenge, QLatin1Char('0'));
    for (int i = 0; i < flags.size() && i < laenge; ++i)
        if (flags.at(i)) s[i] = QLatin1Char('1');
    return s;
}

// The result has exactly anzahl entries whatever the text holds: "01" with 4 gives false, true,
// false, false.
QList<bool> flagsAus(const QString& text, int anzahl) {
    QList<bool> flags;
    for (int i = 0; i < anzahl; ++i) flags << (i < text.size() && text.at(i) == QLatin1Char('1'));
    return flags;
}

// wartungText gives nine characters, which is too short for this length test, so its result cannot
// be read back here directly.
QList<bool> wartungAus(const QString& hWartEmpf) {
    return flagsAus(hWartEmpf.size() > 10 ? hWartEmpf : QString(), kWartungBoxen);
}

QString wartungText(const QList<bool>& boxen) { return flagText(boxen, kWartungBoxen); }

// A decimal such as "3,5" fails, and so does a number beyond the range of int. A leading sign
// passes. The panel uses this for a warning; Schreib_VAKO016 checks the area again itself.
bool flaecheZulaessig(const QString& text) {
    const QString t = text.trimmed();
    bool ok = true;
    if (!t.isEmpty()) t.toInt(&ok);
    return ok;
}

// Text that is not a number is kept: "ca. 3,5" becomes "ca. 3.5". The save also runs the loaded
// and current values through this function, so a different way of writing the same number does not
// count as a change.
QString massText(const QString& text) {
    const std::optional<QString> zahl = Check_numerisch(text);
    if (zahl) return *zahl;
    return QString(text).replace(QLatin1Char(','), QLatin1Char('.'));
}

// ---- playground description ----------------------------------------------------------------------

std::optional<PlatzBeschreibung> ladePlatzBeschreibung(core::TDataModule01& dm, int platz) {
    // Sorted like the lookup in Schreib_VAKO016, so load and save settle on the same row if a
    // playground has several.
    const auto r = dm.db().first(QStringLiteral("SELECT * FROM ") + db::Resolver(dm.db()).table(kTabelle016) +
                                     QStringLiteral(" WHERE LfdNr_VAKO010=? ORDER BY LfdNr LIMIT 1"),
                                 {platz});
    if (!r) return std::nullopt;
    PlatzBeschreibung b;
    b.lfdNr = r->toInt(QStringLiteral("LfdNr"));
    // The whole row is kept, not just the columns shown, as the base the save compares with.
    b.gelesen = {core::Record::fromRow(*r), QStringLiteral("Die Platzbeschreibung")};
    b.erstDat = r->dateTime(QStringLiteral("ErstDat"));
    b.aendDat = r->dateTime(QStringLiteral("AendDat"));
    b.umgebung = r->str(QStringLiteral("Umgebung"));
    b.platzart = r->str(QStringLiteral("Platzart"));
    b.flaeche = r->str(QStringLiteral("PFlaeche"));
    b.zielgruppe = r->str(QStringLiteral("ZielGruppe"));
    // The 4 here and the 6 for SchildAngaben must match the counts in Schreib_VAKO016 and the
    // boxes in the panel, because a flag is known by its position alone.
    b.alter = flagsAus(r->str(QStringLiteral("ZielAlter")), 4);
    b.schild = r->toInt(QStringLiteral("Schild")) == 1;
    b.schildInhalt = r->str(QStringLiteral("SchildInhalt"));
    b.schildAngaben = flagsAus(r->str(QStringLiteral("SchildAngaben")), 6);
    b.eingang = r->str(QStringLiteral("Eingang"));
    b.umfriedung = r->str(QStringLiteral("Umfriedung"));
    b.nutzung = r->str(QStringLiteral("Nutzung"));
    b.hygiene = r->str(QStringLiteral("Hygiene"));
    b.bemerkung = r->str(QStringLiteral("Bemerkung"));
    // -1 is also what the panel's button group reports when no mark is chosen.
    b.bewertung = r->isNull(QStringLiteral("Bewertung")) ? -1 : r->toInt(QStringLiteral("Bewertung"));
    return b;
}

int schildWert(const PlatzBeschreibung& b) { return b.schild || b.schildAngaben.contains(true) ? 1 : 0; }

// Checks the area, builds the full record, then finds the current row inside a transaction and
// either edits it or inserts a new one. The loaded state in b decides which columns go back as
// they were read.
int Schreib_VAKO016(core::TDataModule01& dm, int platz, const PlatzBeschreibung& b) {
    db::Connection& c = dm.db();
    const QString t = db::Resolver(c).table(kTabelle016);
    // An area the user left alone skips the check, so an old value that is no whole number does
    // not block saving the other fields.
    const bool flaecheGelassen = b.wieBeimLesen.contains(QStringLiteral("PFlaeche"), Qt::CaseInsensitive);
    const core::ZahlEingabe flaecheEingabe = flaecheGelassen ? core::ZahlEingabe{} : core::ganzeZahl(QStringLiteral("Platzfläche"), b.flaeche);
    // Thrown before the transaction opens, so nothing has been written at this point.
    if (!flaecheEingabe.fehler.isEmpty()) throw core::FieldRefused(core::eingabeFehler(flaecheEingabe.fehler), QStringLiteral("PFlaeche"));
    const bool ganz = flaecheEingabe.zahl.has_value();
    const int flaeche = flaecheEingabe.zahl.value_or(0);
    // ticks stored as a text of 0 and 1: left as shown, the text as read
    const auto flags = [&](const char* f, const QList<bool>& an, int boxen) {
        // Both sides are brought to the default length before comparing. A stored "0100" for four
        // boxes becomes "0100" plus 16 zeros and equals the new text, so the short stored form
        // stays as it is.
        const QString neu = flagText(an);
        return core::wieGelesen(b.gelesen, QLatin1String(f), neu,
                                [&](const QVariant& alt) { return flagText(flagsAus(alt.toString(), boxen)) == neu; });
    };
    core::Record rec{{QStringLiteral("LfdNr_VAKO010"), platz},
                     {QStringLiteral("Umgebung"), b.umgebung},
                     {QStringLiteral("Platzart"), b.platzart},
                     {QStringLiteral("PFlaeche"), ganz ? QVariant(flaeche) : QVariant(QMetaType(QMetaType::Int))},
                     {QStringLiteral("ZielGruppe"), b.zielgruppe},
                     {QStringLiteral("ZielAlter"), flags("ZielAlter", b.alter, 4)},
                     {QStringLiteral("Schild"), core::wieGelesen(b.gelesen, QStringLiteral("Schild"), schildWert(b),
                                                                 [&](const QVariant& alt) { return (alt.toInt() == 1) == (schildWert(b) == 1); })},
                     {QStringLiteral("SchildInhalt"), b.schildInhalt},
                     {QStringLiteral("SchildAngaben"), flags("SchildAngaben", b.schildAngaben, 6)},
                     {QStringLiteral("Eingang"), b.eingang},
                     {QStringLiteral("Umfriedung"), b.umfriedung},
                     {QStringLiteral("Nutzung"), b.nutzung},
                     {QStringLiteral("Hygiene"), b.hygiene},
                     {QStringLiteral("Bemerkung"), b.bemerkung},
                     {QStringLiteral("Bewertung"), core::wieGelesen(b.gelesen, QStringLiteral("Bewertung"), b.bewertung, [&](const QVariant& alt) {
                          // NULL counts as -1, as in ladePlatzBeschreibung, so a row without a
                          // mark matches a panel with none chosen.
                          return (alt.isNull() ? -1 : alt.toInt()) == b.bewertung;
                      })}};
    db::Transaction tx(c);
    // Looked up again inside the transaction because the row may have come or gone since the page
    // loaded it.
    const auto alt = c.first(QStringLiteral("SELECT LfdNr FROM ") + t + QStringLiteral(" WHERE LfdNr_VAKO010=? ORDER BY LfdNr LIMIT 1"),
                             {platz});
    const int gelesenNr = b.gelesen.werte.toInt(QStringLiteral("LfdNr"));
    if (gelesenNr > 0 && (!alt || alt->toInt(QStringLiteral("LfdNr")) != gelesenNr)) {
        // the row the page loaded was deleted meanwhile: its save says so instead of writing it anew
        rec.set(QStringLiteral("LfdNr"), gelesenNr);
        core::GelesenerSatz weg = b.gelesen;
        core::wirfWennNichtGespeichert(core::postEdit(dm, t, rec, weg));
    }
    // LfdNr names the row to edit. Without a row it stays out of rec and the insert below applies.
    if (alt) rec.set(QStringLiteral("LfdNr"), alt->toInt(QStringLiteral("LfdNr")));
    // the row the page loaded: only what the user changed, refused when changed meanwhile elsewhere
    core::GelesenerSatz gelesen;
    // The read state is handed on only when it belongs to the row being edited; compared with
    // another row it would mix the values of two rows.
    if (alt && gelesenNr == alt->toInt(QStringLiteral("LfdNr"))) gelesen = b.gelesen;
    // a field left as loaded goes back as read, whatever its widget made of it
    if (!gelesen.leer()) core::wieGelesenLassen(rec, gelesen, b.wieBeimLesen);
    if (alt) core::wirfWennNichtGespeichert(core::postEdit(dm, t, rec, gelesen));
    else post(dm, t, rec, core::PostMode::Insert);
    tx.commit();
    // After an edit this is the number set above, after an insert the new row's number.
    return rec.toInt(QStringLiteral("LfdNr"));
}

// ---- object description --------------------------------------------------------------------------

ObjektBeschreibung ladeObjektBeschreibung(core::TDataModule01& dm, int objekt) {
    // one read for every kind, in running-number order
    const db::Rows zeilen = dm.db().select(QStringLiteral("SELECT SA, Text FROM ") + tabelle018(dm) +
                                               QStringLiteral(" WHERE LfdNr_VAKO010=? ORDER BY LfdNr"),
                                           {objekt});
    ObjektBeschreibung b;
    QStringList gesehen;
    int anzahlMass2 = 0;
    for (const db::Row& r : zeilen) {
        // Trimmed and upper-cased, so "OMass" as the save writes it and a padded "OMASS " reach
        // the same branch.
        const QString sa = r.str(QStringLiteral("SA")).trimmed().toUpper();
        const QString text = r.str(QStringLiteral("Text"));
        if (sa == QLatin1String("OB")) {
            // Each OB row is one memo line. LfdNr order is the order in which the save inserted
            // them.
            b.zeilen << text;
            continue;
        }
        // Must come before the duplicate test below, or the count could not go past 1.
        if (sa == QLatin1String("OMASS2")) ++anzahlMass2;
        if (gesehen.contains(sa)) continue;   // a single kind shows its first row
        gesehen << sa;
        if (sa == QLatin1String("OMASS")) b.mass = text;
        else if (sa == QLatin1String("OMASS2")) b.mass2 = text;
        else if (sa == QLatin1String("OMASS3")) b.mass3 = text;
        else if (sa == QLatin1String("OMASSKG")) b.massKG = text;
        else if (sa == QLatin1String("OFLAECHE")) b.flaeche = QString(text).replace(QLatin1Char('.'), QLatin1Char(','));
        else if (sa == QLatin1String("ORMASCH")) b.maschinell = text == QLatin1String("maschinell");
        else if (sa == QLatin1String("ORBEM")) b.reinigungBem = text;
    }
    // With two OMass2 rows the field shows empty. If it is left empty, the save finds read and new
    // text equal and keeps both rows.
    if (anzahlMass2 != 1) b.mass2.clear();   // the area shows only while it is unambiguous
    return b;
}

QList<bool> ladeWartung(core::TDataModule01& dm, int objekt) {
    const QVariant v = dm.db().scalar(QStringLiteral("SELECT HWartEmpf FROM ") + core::spp::objectTable(dm) +
                                          QStringLiteral(" WHERE LfdNr=?"),
                                      {objekt});
    // A NULL flag string turns into an empty text and ticks no box.
    return wartungAus(v.toString());
}

// Sets the title, locks and rereads the rows, then decides kind by kind whether to write, skip or
// refuse. The memo lines are replaced together, the single kinds one at a time, and Gruppe is
// filled last. A refusal at any kind throws before the commit, so kinds already written are undone
// as well.
void Schreib_ObjektBeschreibung(core::TDataModule01& dm, int objekt, const QString& titel, const ObjektBeschreibung& b) {
    db::Connection& c = dm.db();
    const QString t = db::Resolver(c).table(kTabelle018);
    // Needs a named variable: a temporary would put the old name back at the end of this
    // statement, before any row is written.
    const TitelFuerZeilen titelGesetzt(dm, titel);
    db::Transaction tx(c);
    // the lines as they stand now, held until written
    std::optional<ObjektBeschreibung> jetzt;
    if (b.gelesen) {
        // The result is not used; the query serves to hold the rows where the dialect offers a
        // lock. It must run inside the transaction and before the reread, or the rows could still
        // change between comparing and writing.
        c.select(QStringLiteral("SELECT LfdNr FROM ") + t + QStringLiteral(" WHERE LfdNr_VAKO010=?") + c.dialect().forUpdate(), {objekt});
        jetzt = ladeObjektBeschreibung(dm, objekt);
    }
    // a kind left as loaded keeps its rows; one changed here and meanwhile elsewhere to another text refuses
    const auto schreiben = [&](const auto& neu, const auto& gelesen, const auto& nun, const QString& feld) {
        // Say "3.50" was loaded. If the user still has "3.50", the rows stay, even if they now
        // hold "5.00". If the user has "4.00", it is written while the rows hold "3.50" or "4.00",
        // and refused when they hold "5.00". Without a loaded state each kind is written.
        if (!b.gelesen) return true;
        if (neu == gelesen) return false;
        if (nun != gelesen && nun != neu)
            throw core::FieldRefused(core::kInzwischenGeaendert.arg(QStringLiteral("Die Objektbeschreibung")), feld);
        return true;
    };
    // The widget's text can differ from the loaded lines without any typing: lines "a" and "" show
    // as "a" plus a line break, which the panel reads back as "a" alone. Taking the loaded lines
    // avoids a false change.
    const QStringList zeilen = b.gelesen && b.zeilenWieGelesen ? b.gelesen->zeilen : b.zeilen;
    if (schreiben(zeilen, b.gelesen ? b.gelesen->zeilen : QStringList(), jetzt ? jetzt->zeilen : QStringList(), kOB)) {
        const db::Conditions ob = zeilenDerArt(dm, objekt, kOB);
        // The number of rows can change, so they are not edited in place. Fresh inserts in memo
        // order get the order the load sorts by.
        c.execute(QStringLiteral("DELETE FROM ") + t + ob.where(), ob.binds());
        for (const QString& zeile : zeilen)
            for (const QString& teil : teileZeile(zeile)) neueZeile(dm, t, objekt, kOB, teil);
    }
    // One function builds the list for all three states, so index i means the same kind in each.
    // The dimensions and the cleaning remark are free text and skip massText.
    const auto einzeln = [](const ObjektBeschreibung& x) {
        return QList<std::pair<QString, QString>>{
            {QStringLiteral("OMass"), x.mass},          {QStringLiteral("OMass2"), massText(x.mass2)},   {QStringLiteral("OMass3"), massText(x.mass3)},
            {QStringLiteral("OMassKG"), massText(x.massKG)}, {QStringLiteral("OFlaeche"), massText(x.flaeche)},
            {QStringLiteral("ORMasch"), x.maschinell ? QStringLiteral("maschinell") : QString()}, {QStringLiteral("ORBem"), x.reinigungBem}};
    };
    const auto neu = einzeln(b);
    // Without a loaded state the new list only stands in to keep the indices valid; schreiben
    // returns before it compares.
    const auto gelesen = b.gelesen ? einzeln(*b.gelesen) : neu;
    const auto nun = jetzt ? einzeln(*jetzt) : neu;
    for (qsizetype i = 0; i < neu.size(); ++i)
        if (schreiben(neu.at(i).second, gelesen.at(i).second, nun.at(i).second, neu.at(i).first))
            schreibeZeile(dm, t, objekt, neu.at(i).first, neu.at(i).second);
    // each new line is its own group
    c.execute(QStringLiteral("UPDATE ") + t + QStringLiteral(" SET Gruppe=LfdNr WHERE LfdNr_VAKO010=? AND Gruppe IS NULL"), {objekt});
    tx.commit();
}

void schreibeBeschreibung(core::TDataModule01& dm, int lfdNr, const BeschreibungEingabe& e) {
    // Despite its name, eigeneDatenbank is true when core::eigeneKundenDatenbank is false, so this
    // returns before any SQL when the customer's own database is in use.
    if (e.leer() || !eigeneDatenbank(dm)) return;
    // The kind comes from the saved record, not from the page. A part filled in for the other kind
    // is ignored.
    const auto satz = dm.db().first(QStringLiteral("SELECT ObjektArt, ObjektBezeichnung FROM ") + core::spp::objectTable(dm) +
                                        QStringLiteral(" WHERE LfdNr=?"),
                                    {lfdNr});
    if (!satz) throw db::DbError(QStringLiteral("Der Datensatz ist nicht mehr vorhanden."));
    if (satz->toInt(QStringLiteral("ObjektArt")) == 1) {
        if (e.platz) Schreib_VAKO016(dm, lfdNr, *e.platz);
    } else if (e.objekt) {
        Schreib_ObjektBeschreibung(dm, lfdNr, satz->str(QStringLiteral("ObjektBezeichnung")), *e.objekt);
    }
}

} // namespace playgrounds
