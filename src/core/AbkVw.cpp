/*
 * Rules behind the editor of the code list VAKO058: reading, checking, saving, moving and deleting
 * entries. The SA and Abk given to the constructor fix the kind of editor, which then steers
 * filters, mandatory fields and what may be moved or changed. Liste_Lesen fills the list from
 * which the tree and the questions for the window are answered. Writes do not rely on that list:
 * they open a transaction, lock, read the current rows, decide on those, and read the list again
 * afterwards. An entry names its parent in Gruppe, and a top entry names itself.
 */
#include "core/AbkVw.h"

#include "core/AuftragsArten.h"
#include "core/Baum.h"
#include "core/Befugnis.h"
#include "core/DataModule.h"
#include "core/FeldWert.h"
#include "core/Feldlaenge.h"
#include "core/Haltepunkt.h"
#include "core/Record.h"
#include "core/RunningNumbers.h"
#include "core/Series.h"
#include "core/TableDataset.h"
#include "core/WriteResult.h"
#include "db/Conditions.h"
#include "db/Connection.h"
#include "db/Resolver.h"

#include <QDateTime>
#include <algorithm>
#include <QSet>

namespace core {

const QString kAbkMindestKuerzel = QStringLiteral(
    "ACHTUNG\r\n\r\nAls Mindesteingabe ist ein Kürzel mit Bezeichnug erforderlich.\r\nErgänzen Sie die fehlenden Daten oder brechen Sie ab!");
const QString kAbkMindestFeldname = QStringLiteral(
    "ACHTUNG\r\n\r\nAls Mindesteingabe ist der betreffende FeldName erforderlich.\r\nErgänzen Sie die fehlende Eingabe oder brechen Sie ab!");
const QString kAbkPflichtBezeichnung = QStringLiteral(
    "ACHTUNG\r\n\r\nDie Bezeichnung ist ein Pflichteingabefeld.\r\nErgänzen Sie die fehlenden Eingabe oder brechen Sie ab!");
const QString kAbkAtrSchluesselLeer = QStringLiteral(
    "ACHTUNG\r\n\r\nDas Feld für den Atr-Schlüssel ist leer.\r\nDiese Eingabe hat Auswirkungen auf Folgeverarbeitungen.\r\n"
    "Es sollte korrekt versorgt sein!");
const QString kAbkPlatzSchluesselLeer = QStringLiteral(
    "ACHTUNG\r\n\r\nDas Feld für den Platz-Schlüssel ist leer.\r\nDiese Eingabe hat Auswirkungen auf Folgeverarbeitungen.\r\n"
    "Es sollte korrekt versorgt sein!");
const QString kAbkNichtGespeichert = QStringLiteral("FEHLER:\r\n\r\nAufgrund eines Fehlers wurde der Datensatz NICHT gespeichert!");
const QString kAbkKeinDatensatz = QStringLiteral("Hinweis\r\n\r\nSie haben keinen Datensatz angewählt!");
const QString kAbkFkBereich = QStringLiteral("HINWEIS:\r\n\r\nFehlerklassen liegen zwischen \"0\" und \"9\"!");
const QString kAbkFeldnameFehlt = QStringLiteral("Eingabe-Fehler:\r\n\r\nBitte übernehmen Sie einen existenten Feldnamen!");
const QString kAbkNachweisFehler = QStringLiteral("Fehler:\r\n\r\nFehler bei Ermitteln Geräte nach Selektion!");
const QString kAbkVerwerfen = QStringLiteral("ACHTUNG:\r\n\r\nSollen die Eingaben verworfen werden:\r\n\r\n");
const QString kAbkSpeichernFrage = QStringLiteral(
    "WARNUNG:\r\n\r\nWollen Sie Ihre durchgeführten Eingaben SPEICHERN?\r\nwenn NICHT, klicken Sie bitte auf \"nein\"!");
const QString kAbkZuVieleArten = QStringLiteral(
    "ACHTUNG\r\n\r\nEs sind bereits 30 Auftrags-Arten angelegt.\r\nEine weitere Auftrags-Art kann nicht angelegt werden!");
const QStringList kAbkFamilien{QStringLiteral("DOKUMENTART"), QStringLiteral("FALLSCHUTZ"), QStringLiteral("KOSTENART"),
                               QStringLiteral("OBJEKTKLASSE"), QStringLiteral("PLATZKATEGORIE")};
const QStringList kAbkEinheiten{QStringLiteral("KEINER"), QStringLiteral("Tag"), QStringLiteral("Woche"),
                                QStringLiteral("Monat"), QStringLiteral("Jahre")};

namespace {
const QString kAuftragsart = QStringLiteral("AUFTRAGSART");
const QString kFehlerklasse = QStringLiteral("FEHLERKLASSE");
const QString kVako058 = QStringLiteral("VAKO058");
// Negative so that it cannot be mistaken for a new LfdNr, and different from -1, with which
// einfuegen says that no order-kind number is left.
constexpr int kGruppeGeloescht = -2;   // einfuegen: the group is gone
const QString kNichtLoeschbar =
    QStringLiteral("Hinweis\r\n\r\nEinträge, deren Bezeichnung mit einer Ziffer von \"0\" bis \"6\" beginnt, können nicht gelöscht werden!");
constexpr int kStufeGeschuetzt = 9;   // changes a protected order kind
const QString kNurStufe9 =
    QStringLiteral("Hinweis\r\n\r\nDiese Auftrags-Art kann nur mit der Zugriffsstufe 9 oder höher geändert werden!");
const QString kAbstandKeineZahl = QStringLiteral("ACHTUNG\r\n\r\nDer Prüf-Abstand muss eine ganze Zahl sein!");

// Blanks at the ends and case do not count: " tag" equals "TAG". Used for codes, titles and units
// alike.
bool same(const QString& a, const QString& b) { return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0; }

Kuerzel fromRow(const db::Row& r) {
    Kuerzel k;
    k.LfdNr = r.toInt(QStringLiteral("LfdNr"));
    k.Gruppe = r.toInt(QStringLiteral("Gruppe"));
    k.SA = r.str(QStringLiteral("SA"));
    k.Abk = r.str(QStringLiteral("Abk"));
    k.Bezeichnung = r.str(QStringLiteral("Bezeichnung"));
    k.TreeTitle = r.str(QStringLiteral("TreeTitle"));
    k.Kurztext = r.str(QStringLiteral("Kurztext"));
    k.Langtext = r.str(QStringLiteral("Langtext"));
    k.FaktPos = r.toInt(QStringLiteral("FaktPos")) == 1;
    k.Schutz = r.toInt(QStringLiteral("Schutz"));
    k.ArtLfdNr = r.toInt(QStringLiteral("ArtLfdNr"));
    k.ArtNr = r.str(QStringLiteral("ArtNr"));
    k.SFarbe1 = r.str(QStringLiteral("SFarbe1"));
    k.Einheit = r.str(QStringLiteral("Einheit"));
    k.Anzahl1 = r.str(QStringLiteral("Anzahl1"));
    k.Anzahl2 = r.str(QStringLiteral("Anzahl2"));
    // Keeps the whole row as it was read, together with a name for messages. aendern compares
    // against it to see which values the user really changed.
    k.gelesen = {Record::fromRow(r), QStringLiteral("Der Eintrag ") + k.Bezeichnung.trimmed()};
    return k;
}

// Accepts an empty distance: "" and " 12 " pass, "1,5" and "x" do not.
bool wholeOrEmpty(const QString& s) {
    if (s.trimmed().isEmpty()) return true;
    bool ok = false;
    s.trimmed().toInt(&ok);
    return ok;
}

// Text that is no number would also become 0 without notice; pruefen refuses such input before
// einfuegen or aendern convert it.
int zahl(const QString& s) { return s.trimmed().toInt(); }   // empty -> 0

AbkErgebnis abgelehnt(const QString& meldung, const QString& feld = {}) {
    return AbkErgebnis::refused(meldung, feld);
}

// The code list's lock (core::lfdNrSperren): a deletion, a move and a new entry take it first and read the
// tree under it, so each decides on the tree as the others left it.
void listeSperren(db::Connection& c) { lfdNrSperren(c, kVako058); }

// The whole code list as a tree, read under its lock: the parent of every entry (0 for a head row, which
// names itself) and its title.
struct AbkBaum {
    QHash<qint64, qint64> eltern;
    QHash<qint64, QString> titel;
    // Head rows are keys too, with parent 0. Ask this rather than testing the parent for 0, which
    // would also be the answer for a number that does not exist.
    bool da(qint64 nr) const { return eltern.contains(nr); }
};
AbkBaum abkBaum(db::Connection& c) {
    AbkBaum b;
    for (const db::Row& r : c.select(QStringLiteral("SELECT LfdNr, Gruppe, TreeTitle FROM VAKO058 WHERE LfdNr>?"), {0})) {
        const qint64 nr = r.toLongLong(QStringLiteral("LfdNr")), g = r.toLongLong(QStringLiteral("Gruppe"));
        // A row that names itself becomes parent 0, so a climb has an end: LfdNr 5 with Gruppe 5
        // is stored as 0, LfdNr 8 with Gruppe 5 as 5.
        b.eltern.insert(nr, g == nr ? 0 : g);
        b.titel.insert(nr, r.str(QStringLiteral("TreeTitle")).trimmed());
    }
    return b;
}

// A row of the order kinds' family (its head too), whichever way the editor was opened.
bool auftragsArtZeile(const Kuerzel& k) { return same(k.SA, QStringLiteral("FI")) && same(k.Abk, kAuftragsart); }

QString anzahlText(int n, const QString& eins, const QString& mehr) { return QString::number(n) + QLatin1Char(' ') + (n == 1 ? eins : mehr); }

// Schedule entries (deleted ones too: they can be taken back) and orders name an order kind by its number; a
// kind still named is not deleted, or the next new kind would take its number and what names it. Decided
// after the kinds' rows are locked, which every writer of such a number takes first (auftragsArtSperren): a
// write under way is committed and counted here, a later one finds the kind gone.
std::optional<AbkErgebnis> artenVerwendet(db::Connection& c, const QHash<int, Kuerzel>& zeilen, const QList<int>& ids) {
    // Holds the entries' LfdNr, not their order-kind numbers. Head rows, whose ArtLfdNr is 0, are
    // left out because nothing can name them as a kind.
    QList<int> arten;
    for (const int id : ids)
        if (const Kuerzel& k = zeilen[id]; auftragsArtZeile(k) && k.ArtLfdNr > 0) arten << id;
    if (arten.isEmpty()) return std::nullopt;
    db::Conditions w(c.dialect());
    w.in(QStringLiteral("LfdNr"), arten);
    // Run for its row locks; the result is not needed. The fixed order by LfdNr makes two
    // deletions lock shared rows in the same sequence, so they wait for each other rather than
    // deadlock.
    c.select(QStringLiteral("SELECT LfdNr FROM VAKO058") + w.where() + QStringLiteral(" ORDER BY LfdNr") + c.dialect().forUpdate(), w.binds());
    core::halt("abk.artenGesperrt");
    const db::Resolver r(c);
    // Several rows may carry the same kind number; its uses are counted once.
    QSet<int> gezaehlt;
    for (const int id : arten) {
        const Kuerzel& k = zeilen[id];
        if (gezaehlt.contains(k.ArtLfdNr)) continue;
        gezaehlt.insert(k.ArtLfdNr);
        // another row of the family with the number stays: what names the number keeps its kind
        bool bleibt = false;
        // Needs `zeilen` to hold the rows that stay as well as those to be deleted. Example: rows
        // 40 and 41 both carry kind 12; deleting only 40 leaves 41, so uses of 12 do not stop the
        // deletion.
        for (const Kuerzel& z : zeilen)
            if (!ids.contains(z.LfdNr) && auftragsArtZeile(z) && z.ArtLfdNr == k.ArtLfdNr) bleibt = true;
        if (bleibt) continue;
        const int plaene = c.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + r.table(QStringLiteral("VAKO017")) + QStringLiteral(" WHERE PruefLfdNr=?"),
                                    {k.ArtLfdNr}).toInt();
        const int auftraege = c.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + r.table(QStringLiteral("VAKO061")) + QStringLiteral(" WHERE AtrArtKz=?"),
                                       {k.ArtLfdNr}).toInt();
        if (plaene == 0 && auftraege == 0) continue;
        QStringList wer;
        if (plaene > 0) wer << anzahlText(plaene, QStringLiteral("Prüfarten-Eintrag von Objekten"), QStringLiteral("Prüfarten-Einträgen von Objekten"));
        if (auftraege > 0) wer << anzahlText(auftraege, QStringLiteral("Auftrag"), QStringLiteral("Aufträgen"));
        // The first kind still in use refuses the whole deletion, not just its own row.
        return abgelehnt(QStringLiteral("ACHTUNG\r\n\r\nDie Auftrags-Art \"") + k.Bezeichnung.trimmed() + QStringLiteral("\" (Art-Nr ") +
                         QString::number(k.ArtLfdNr) + QStringLiteral(") wird noch von ") + wer.join(QStringLiteral(" und ")) +
                         QStringLiteral(" verwendet (gelöschte mitgezählt).\r\nSie kann deshalb nicht gelöscht werden; es wurde nichts gelöscht."));
    }
    return std::nullopt;
}

QString geloeschtMeldung(const QString& titel) {
    return QStringLiteral("Hinweis\r\n\r\nDer Eintrag \"") + titel + QStringLiteral("\" wurde inzwischen gelöscht.");
}

// Whether `lfdNr` may hang under `ziel` as the tree stands: both there, and no ring made or met.
std::optional<AbkErgebnis> zielPruefen(const AbkBaum& b, qint64 lfdNr, qint64 ziel, const QString& titel) {
    if (!b.da(lfdNr)) return abgelehnt(geloeschtMeldung(titel));
    // 0 or less means a move to the top, where there is no parent to check and no ring can arise.
    if (ziel <= 0) return std::nullopt;
    if (!b.da(ziel)) return abgelehnt(geloeschtMeldung(b.titel.value(ziel)) + QStringLiteral("\r\n\"") + titel + QStringLiteral("\" wird nicht verschoben."));
    // Climbs from the target towards the top. If the moved entry lies on that way, the target is
    // below it: with 9 under 8 and 8 under 5, moving 5 under 9 climbs 9, 8, 5 and is refused.
    const Aufstieg weg = aufsteigen(ziel, [&](qint64 p) { return b.eltern.value(p); });
    if (weg.enthaelt(lfdNr))
        return abgelehnt(QStringLiteral("Hinweis\r\n\r\n\"") + b.titel.value(ziel) + QStringLiteral("\" liegt inzwischen unter \"") + titel +
                         QStringLiteral("\":\r\nein Eintrag kann nicht unter einen seiner Untereinträge gelegt werden."));
    // A ring that was stored before and does not contain the moved entry, for example 8 and 9
    // naming each other. Hanging something below it would cut that off from the top, so the move
    // fails.
    if (weg.ring)
        return AbkErgebnis::failed(QStringLiteral("FEHLER:\r\n\r\nDie Kürzel-Liste enthält einen Ring: ") +
                                   ringText(weg, [&](qint64 nr) { return b.titel.value(nr); }) + QStringLiteral("\r\n\"") + titel +
                                   QStringLiteral("\" wird nicht verschoben."));
    return std::nullopt;
}
} // namespace

QString abkGruppenFrage(const QString& treeTitle) {
    return QStringLiteral("Frage:\r\n\r\nSoll das neue Kürzel unter das aktuelle:\r\n") + treeTitle +
           QStringLiteral("\r\neingeordnet werden?");
}

QString abkFkVorhanden(const QString& digit, const QString& text) {
    return QStringLiteral("ACHTUNG: \r\nDie eingegebene Fehlerklasse ist bereits vorhanden!\r\nFK[") + digit + QStringLiteral("]: ") +
           text + QStringLiteral("\r\n\r\nDie Daten zur Fehlerklasse werden angezeigt");
}

namespace {
QString nichtLoeschenSchluss() {
    return QStringLiteral("\r\nDieser Datensatz darf deshalb NICHT GELÖSCHT\r\nund sollte durch Textänderungen nicht im Sinn verändert werden!");
}
} // namespace

QString abkVerwendetWarnung(const QString& code) {
    return QStringLiteral("ACHTUNG ACHTUNG\r\n\r\nDie Eingabeart >") + code + QStringLiteral("< wird in der Karteikarte verwendet!") +
           nichtLoeschenSchluss();
}

QString abkGrundArtWarnung(const QString& kurztext) {
    return QStringLiteral("ACHTUNG ACHTUNG\r\n\r\nDie Auftrags-Art >") + kurztext + QStringLiteral("< ist eine Grund-Auftragsart!") +
           nichtLoeschenSchluss();
}

QString abkLoeschFrage(const QString& code, const QString& name) {
    return QStringLiteral("Verarbeitungs-Frage:\r\n\r\nSind Sie sich absolut sicher, das angewählte Kürzel:\r\n\r\n>>>    ") + code +
           QStringLiteral(": ") + name + QStringLiteral("\r\n\r\nendgültig zu LÖSCHEN?\r\n\r\n");
}

QString abkKnotenLoeschFrage(const QString& treeTitle) {
    return QStringLiteral("ACHTUNG\r\n\r\nWollen Sie den Knoten \r\n> ") + treeTitle +
           QStringLiteral(" <\r\nmit allen Untereinträgen LÖSCHEN!\r\n                        Löschen (J/N) ?");
}

// The singular is used for 0 as well as for 1.
QString abkNachweisTitel(int count) {
    return QStringLiteral(" Insgesamt ") + QString::number(count) +
           (count < 2 ? QStringLiteral(" Objekt der Prüfart zugeordnet") : QStringLiteral(" Objekte der Prüfart zugeordnet"));
}

QString abkEinfuegenFrage(const QString& gezogen, const QString& ziel) {
    return QStringLiteral("Frage:\r\n\r\nWollen Sie \"") + gezogen + QStringLiteral("\" unter \"") + ziel +
           QStringLiteral("\" EINFÜGEN?");
}

// An empty name means that there is no entry before the moved one.
QString abkVorgaengerHinweis(const QString& vorgaenger) {
    if (vorgaenger.isEmpty()) return QStringLiteral("Hinweis:\r\n\r\nDer verschobene Node ist ist der erste Node des Astes");
    return QStringLiteral("Hinweis:\r\n\r\nDer vorhergehende Node ist ") + vorgaenger;
}

// Converts a distance to days with fixed factors: 2 "Monat" gives 60, 12 "Monat" gives 360, but 1
// "Jahre" gives 365. "KEINER" gives 0 whatever the amount says. An amount that is no whole number,
// or an unknown unit, gives no value, which callers must keep apart from 0.
std::optional<int> abkAbstandTage(const QString& einheit, const QString& anzahl) {
    if (same(einheit, QStringLiteral("KEINER"))) return 0;
    bool ok = false;
    const int n = anzahl.trimmed().toInt(&ok);
    if (!ok) return std::nullopt;
    // The keys are lower case because the unit is lowered before the lookup; a new unit must be
    // entered that way.
    static const QHash<QString, int> factor{{QStringLiteral("tag"), 1}, {QStringLiteral("woche"), 7},
                                            {QStringLiteral("monat"), 30}, {QStringLiteral("jahre"), 365}};
    const auto it = factor.constFind(einheit.trimmed().toLower());
    if (it == factor.constEnd()) return std::nullopt;
    return n * *it;
}

// The title shown in the tree is derived from the Bezeichnung, trimmed first and then cut to 32
// characters.
QString abkTreeTitle(const QString& bezeichnung) { return ersteZeichen(bezeichnung.trimmed(), 32); }

// Blank gives "clBlack", a name of 11 or more characters gives "clblack", anything else stays:
// "clBlue" is kept, "clMoneyGreen" with 12 characters is replaced. Applying it twice changes
// nothing more, which the comparison in aendern relies on.
QString abkFarbe(const QString& name) {
    if (name.trimmed().isEmpty()) return QStringLiteral("clBlack");
    return name.size() >= 11 ? QStringLiteral("clblack") : name;
}

// The order of the tests counts: SA "K" and "A" decide alone, and the code is looked at only for
// another SA. Whatever matches neither family is treated as field contents.
AbkVw::AbkVw(TDataModule01& dm, const QString& u_sa, const QString& u_abk) : dm_(dm), sa_(u_sa.trimmed()), abk_(u_abk.trimmed()) {
    if (same(sa_, QStringLiteral("K")))
        art_ = AbkArt::Eingabearten;
    else if (same(sa_, QStringLiteral("A")))
        art_ = AbkArt::Allgemein;
    else if (same(abk_, kAuftragsart))
        art_ = AbkArt::Auftragsarten;
    else if (same(abk_, kFehlerklasse))
        art_ = AbkArt::Fehlerklassen;
    else
        art_ = AbkArt::FeldInhalte;
}

// Only order kinds and defect classes are bound to one code. For the other kinds the result is
// empty, which the callers read as no restriction.
QString AbkVw::familie() const {
    return art_ == AbkArt::Auftragsarten || art_ == AbkArt::Fehlerklassen ? abk_ : QString();
}

// With mitCodeFilter the list is narrowed to codes starting with the one the editor was opened
// with; without it only a family's own code narrows it. The reloads after a write use false. A
// database error leaves an empty list.
void AbkVw::Liste_Lesen(bool mitCodeFilter) {
    liste_.clear();
    try {
        db::Connection& c = dm_.db();
        const db::Dialect& d = c.dialect();
        db::Conditions w(d);
        w.equalsCI(QStringLiteral("SA"), sa_);
        const QString filter = mitCodeFilter ? abk_ : familie();
        if (!filter.isEmpty()) w.startsWith(QStringLiteral("Abk"), filter);
        // Keeps the order kinds out of the other editors; the defect classes are kept out in the
        // same way further down.
        if (art_ != AbkArt::Auftragsarten) w.add(QStringLiteral("NOT (") + d.equalsCI(QStringLiteral("Abk")) + QLatin1Char(')'), {kAuftragsart});
        if (art_ == AbkArt::Fehlerklassen)
            w.add(QStringLiteral("NOT (") + d.upper(QStringLiteral("Abk")) + QStringLiteral("=") + d.upper(QStringLiteral("Bezeichnung")) + QLatin1Char(')'));
        else
            w.add(QStringLiteral("NOT (") + d.equalsCI(QStringLiteral("Abk")) + QLatin1Char(')'), {kFehlerklasse});
        QString order;
        if (art_ == AbkArt::Auftragsarten) {
            // Leaves out the head row, which names itself. An order kind that became its own group
            // would vanish from the list too, so einfuegen hangs a new one under the head.
            w.add(QStringLiteral("LfdNr<>Gruppe"));
            order = QStringLiteral(" ORDER BY ArtLfdNr, LfdNr");
        } else {
            order = QStringLiteral(" ORDER BY ") + d.upper(QStringLiteral("Abk")) + QStringLiteral(", ") +
                    d.upper(QStringLiteral("Bezeichnung")) + QStringLiteral(", LfdNr");
        }
        for (const db::Row& r : c.select(QStringLiteral("SELECT * FROM VAKO058") + w.where() + order, w.binds())) liste_ << fromRow(r);
    } catch (const db::DbError&) {
        liste_.clear();   // the tree stays empty, without a message
    }
    // Only the first reading takes the group from the list. Later readings leave gruppe_ alone, so
    // a value reset to 0 by Speichern stays 0 until gruppeDerFamilie looks the head up in the
    // database.
    if (!gelesen_ && (art_ == AbkArt::Auftragsarten || art_ == AbkArt::Fehlerklassen) && !liste_.isEmpty())
        gruppe_ = liste_.first().Gruppe;
    gelesen_ = true;
}

// Searches the list last read, not the database, and returns a copy; an entry deleted elsewhere
// since then is still found.
std::optional<Kuerzel> AbkVw::eintrag(int lfdNr) const {
    for (const Kuerzel& k : liste_)
        if (k.LfdNr == lfdNr) return k;
    return std::nullopt;
}

// With several equal titles the first in list order is returned. Blanks at the ends and case are
// ignored.
std::optional<Kuerzel> AbkVw::inListe(const QString& bezeichnung) const {
    for (const Kuerzel& k : liste_)
        if (same(k.Bezeichnung, bezeichnung)) return k;
    return std::nullopt;
}

// Parent of the entries in the list for display, 0 for the top. The numbers are widened to 64 bits
// for angezeigteEltern and narrowed again afterwards.
QHash<int, int> AbkVw::baum() const {
    QHash<qint64, qint64> gruppe;
    for (const Kuerzel& k : liste_) gruppe.insert(k.LfdNr, k.Gruppe);
    // a ring of entries naming each other would hang nowhere: its members go to the top
    QHash<int, int> parent;
    const QHash<qint64, qint64> angezeigt = angezeigteEltern(gruppe);
    for (auto it = angezeigt.cbegin(); it != angezeigt.cend(); ++it) parent.insert(int(it.key()), int(it.value()));
    return parent;
}

// Collects the entry itself first, then its descendants level by level: with 8 under 5 and 9 under
// 8, asking for 5 gives 5, 8, 9.
QList<int> AbkVw::mitUntereintraegen(int lfdNr) const {
    const QHash<int, int> parent = baum();
    QList<int> out{lfdNr};
    // `out` grows while it is being read, so the loop goes by index and asks for the size anew; an
    // iterator could be invalidated by the append.
    for (int i = 0; i < out.size(); ++i)
        for (auto it = parent.cbegin(); it != parent.cend(); ++it)
            if (it.value() == out[i] && !out.contains(it.key())) out << it.key();
    return out;
}

bool AbkVw::verschiebbar() const { return art_ != AbkArt::Auftragsarten && art_ != AbkArt::Fehlerklassen; }

// Counts the steps up to the top: a top entry has level 0, its child 1. It ends only on a map
// without rings, so pass the result of baum() and not the raw Gruppe values.
int AbkVw::ebene(const QHash<int, int>& parent, int lfdNr) const {
    int n = 0;
    for (int p = parent.value(lfdNr); p != 0; p = parent.value(p)) ++n;
    return n;
}

// Says what dropping one entry on another would do. Dropping on itself or on a descendant does
// nothing. On the same level the user is to be asked; if the dragged entry is exactly one level
// deeper and not already a child of the target, it is a plain move. An entry of level 2 dropped on
// a foreign entry of level 1 gives Unterordnen, on its own parent Nichts.
AbkAblage AbkVw::Ablage(int gezogen, int ziel) const {
    if (!verschiebbar() || gezogen == ziel || !eintrag(gezogen) || !eintrag(ziel)) return AbkAblage::Nichts;
    if (mitUntereintraegen(gezogen).contains(ziel)) return AbkAblage::Nichts;
    const QHash<int, int> parent = baum();
    const int g = ebene(parent, gezogen), z = ebene(parent, ziel);
    if (g == z) return AbkAblage::Frage;
    if (g == z + 1 && parent.value(gezogen) != ziel) return AbkAblage::Unterordnen;
    return AbkAblage::Nichts;
}

// Common path of both moves. `ziel` is called under the lock with the current parents and answers
// with the new parent, 0 for the top, or no value for a refusal without text. It must use the map
// it is given, not liste_, which may be out of date.
AbkErgebnis AbkVw::gruppeSetzen(int lfdNr, const std::function<std::optional<int>(const QHash<qint64, qint64>& eltern)>& ziel) {
    const QString titel = eintrag(lfdNr) ? eintrag(lfdNr)->TreeTitle.trimmed() : QString::number(lfdNr);
    const AbkErgebnis r = guardWrite([&] {
        db::Connection& c = dm_.db();
        db::Transaction tx(c);
        // decided on the tree as it stands under the list's lock, not as the window read it
        listeSperren(c);
        const AbkBaum b = abkBaum(c);
        const std::optional<int> gruppe = ziel(b.eltern);
        if (!gruppe) return abgelehnt(QString());
        if (auto refused = zielPruefen(b, lfdNr, *gruppe, titel)) return *refused;
        core::halt("abk.verschiebenGeprueft");
        // The top is stored as the entry's own number: moving 9 under 5 writes 5, moving 9 to the
        // top writes 9.
        const Record rec{{QStringLiteral("Gruppe"), *gruppe > 0 ? *gruppe : lfdNr},
                         {QStringLiteral("AendDat"), QDateTime::currentDateTime()},
                         {QStringLiteral("AendKenn"), dm_.GlNKz},
                         {QStringLiteral("LfdNr"), lfdNr}};
        // A count other than one means that the row was not changed; returning here leaves the
        // transaction uncommitted.
        if (updateRecord(c, kVako058, rec, QStringLiteral("LfdNr")) != 1) return AbkErgebnis::failed(kAbkNichtGespeichert);
        tx.commit();
        return AbkErgebnis::saved(lfdNr);
    });
    if (r.ok()) dm_.GlModify = true;
    // Read again after a refusal too, since that usually means that the window showed an outdated
    // tree.
    Liste_Lesen(false);
    return r;
}

// Treats Frage and Unterordnen alike: the question itself is not asked here, so the caller must
// have had it answered before. A drop that means nothing is refused with an empty text.
AbkErgebnis AbkVw::Unterordnen(int gezogen, int ziel) {
    const AbkAblage a = Ablage(gezogen, ziel);
    if (a == AbkAblage::Nichts) return abgelehnt(QString());
    // Only the target number is passed on; whether it still exists and lies outside the moved
    // branch is checked again under the lock.
    return gruppeSetzen(gezogen, [ziel](const QHash<qint64, qint64>&) { return std::optional<int>(ziel); });
}

AbkErgebnis AbkVw::Hochstufen(int lfdNr) {
    if (!verschiebbar() || !eintrag(lfdNr)) return abgelehnt(QString());
    // one level up from where it hangs now: below its grandparent, or to the top
    return gruppeSetzen(lfdNr, [lfdNr](const QHash<qint64, qint64>& eltern) -> std::optional<int> {
        // With 9 under 8 and 8 under 5, raising 9 puts it under 5. Raising 8 finds 0 as the parent
        // of 5, so 8 goes to the top. An entry already there has no parent and is refused.
        const qint64 vater = eltern.value(lfdNr);
        if (vater == 0) return std::nullopt;
        return int(eltern.value(vater));
    });
}

// Schutz counts only in the editor of the order kinds; the same value in another kind of entry
// protects nothing.
bool AbkVw::geschuetzt(const Kuerzel& k) const { return art_ == AbkArt::Auftragsarten && k.Schutz == 1; }

// Uses the access level held in the data module, for the window's display of what can be edited.
// Speichern checks again with stufeVerweigert on the locked row.
bool AbkVw::darfAendern(const Kuerzel& k) const { return !(geschuetzt(k) && dm_.GlZugriff < kStufeGeschuetzt); }

// Goes by the first character of the Bezeichnung: "3 Test" cannot be deleted, "7 Test" can. An
// empty Bezeichnung is not deletable either.
bool AbkVw::darfLoeschen(const Kuerzel& k) const {
    const QString b = k.Bezeichnung;
    return !b.isEmpty() && !(b.at(0) >= QLatin1Char('0') && b.at(0) <= QLatin1Char('6'));
}

bool AbkVw::mitGruppenFrage() const { return art_ == AbkArt::Eingabearten || art_ == AbkArt::FeldInhalte; }

bool AbkVw::nachweisErlaubt() const { return art_ == AbkArt::Auftragsarten && dm_.GlZugriff >= kStufeGeschuetzt; }

// Counts the VAKO011 rows whose SA is this code. A blank code counts as unused without a query.
// Database errors are not caught here and reach the caller.
int AbkVw::Verwendung(const QString& code) {
    if (code.trimmed().isEmpty()) return 0;
    db::Connection& c = dm_.db();
    return c.scalar(QStringLiteral("SELECT COUNT(*) FROM VAKO011 WHERE ") + c.dialect().equalsCI(QStringLiteral("SA")), {code})
        .toInt();
}

// Text to show before a change, empty when there is nothing to warn of. It does not prevent the
// change; the same conditions do prevent a deletion in loeschSperre.
QString AbkVw::aenderungsWarnung(const Kuerzel& k) {
    if (art_ == AbkArt::Eingabearten && Verwendung(k.Abk) > 0) return abkVerwendetWarnung(k.Abk);
    if (art_ == AbkArt::Auftragsarten && k.ArtLfdNr < 3) return abkGrundArtWarnung(k.Kurztext);
    return {};
}

// Above every number of the family, wherever its rows hang: a kind moved out of the head's group still names its
// number, and so does what names the kind.
int AbkVw::naechsteArtLfdNr() {
    MaxWertArgs a;
    a.strTabName = kVako058;
    a.u_feld = QStringLiteral("ArtLfdNr");
    a.i_max = 31;
    a.u_zusatz = {{QStringLiteral("SA"), MaxCondition::Op::EqCI, sa_},
                  {QStringLiteral("Abk"), MaxCondition::Op::StartsWithCI, abk_}};
    return GetMaxWert(dm_.db(), a) + 1;
}

// Returns the question to put to the user, or an empty text for none. It is asked only for an
// order kind whose key is filled in and not recognised by objektAuftragsArt; an existing entry
// whose key was not changed is not asked about again.
QString AbkVw::schluesselFrage(AbkModus modus, const Kuerzel& k) const {
    if (art_ != AbkArt::Auftragsarten || k.ArtNr.trimmed().isEmpty() || objektAuftragsArt(k.ArtNr)) return {};
    if (modus == AbkModus::Aendern)
        if (const auto alt = eintrag(k.LfdNr); alt && same(alt->ArtNr, k.ArtNr)) return {};   // asked when it was keyed
    return auftragsArtOhneSFrage(k.ArtNr);
}

// Looks in the database rather than in the list, so a class added elsewhere is found too. Should
// the digit exist more than once, the row with the lowest LfdNr supplies the text. An empty result
// means that the digit is not in use.
QString AbkVw::vorhandeneFehlerklasse(const QString& digit) {
    if (digit.trimmed().isEmpty()) return {};
    db::Connection& c = dm_.db();
    const db::Dialect& d = c.dialect();
    const auto row = c.first(QStringLiteral("SELECT Kurztext FROM VAKO058 WHERE (") + d.equalsCI(QStringLiteral("SA")) +
                                 QStringLiteral(") AND (") + d.equalsCI(QStringLiteral("Abk")) + QStringLiteral(") AND (") +
                                 d.equalsCI(QStringLiteral("Bezeichnung")) + QStringLiteral(") ORDER BY LfdNr LIMIT 1"),
                             {QStringLiteral("FI"), kFehlerklasse, digit.trimmed()});
    return row ? abkFkVorhanden(digit.trimmed(), row->str(QStringLiteral("Kurztext"))) : QString();
}

// Returns the first objection with the field it concerns, or no value when the entry may be
// stored. It reads no rows and changes nothing, so conditions that depend on other rows are
// checked in Speichern, einfuegen and Loeschen.
std::optional<AbkErgebnis> AbkVw::pruefen(AbkModus modus, const Kuerzel& k) const {
    const bool neu = modus != AbkModus::Aendern;
    const bool fi = art_ == AbkArt::FeldInhalte || art_ == AbkArt::Auftragsarten || art_ == AbkArt::Fehlerklassen;
    if (!fi) {
        if (k.Abk.trimmed().isEmpty()) return abgelehnt(kAbkMindestKuerzel, QStringLiteral("Abk"));
        if (k.Bezeichnung.trimmed().isEmpty()) return abgelehnt(kAbkMindestKuerzel, QStringLiteral("Bezeichnung"));
    } else {
        if (k.Abk.trimmed().isEmpty()) return abgelehnt(kAbkMindestFeldname, QStringLiteral("Abk"));
        if (k.Bezeichnung.trimmed().isEmpty()) return abgelehnt(kAbkPflichtBezeichnung, QStringLiteral("Bezeichnung"));
    }
    // Only new entries must belong to one of the known families; an existing entry with another
    // code can still be changed.
    if (neu && art_ == AbkArt::FeldInhalte &&
        std::none_of(kAbkFamilien.begin(), kAbkFamilien.end(), [&](const QString& f) { return same(f, k.Abk); }))
        return abgelehnt(kAbkFeldnameFehlt, QStringLiteral("Abk"));
    if (art_ == AbkArt::Fehlerklassen) {
        // Exactly one digit: "5" passes, "12" and "A" do not.
        const QString b = k.Bezeichnung.trimmed();
        if (b.size() != 1 || !b.at(0).isDigit()) return abgelehnt(kAbkFkBereich, QStringLiteral("Bezeichnung"));
    }
    if (art_ == AbkArt::Auftragsarten && k.ArtNr.trimmed().isEmpty())
        return abgelehnt(kAbkAtrSchluesselLeer, QStringLiteral("ArtNr"));
    if (art_ == AbkArt::FeldInhalte && same(k.Abk, QStringLiteral("PLATZKATEGORIE")) && k.ArtNr.trimmed().isEmpty())
        return abgelehnt(kAbkPlatzSchluesselLeer, QStringLiteral("ArtNr"));

    // Codes of entry kinds and abbreviations have their own limit; the rest are as wide as the columns.
    const bool fk = art_ == AbkArt::Fehlerklassen;
    // `wert` is a reference into `k`, so the table must not outlive this call. The caption is the
    // field's name as the user sees it, which differs by kind.
    struct Width { const char* feld; QString caption; const QString& wert; int max; };
    const Width widths[] = {
        {"Abk", fi ? QStringLiteral("Feld") : QStringLiteral("Kürzel"), k.Abk, fi ? feldBreite(kVako058, QStringLiteral("Abk")) : kAbkKuerzelBreite},
        {"Bezeichnung", fk ? QStringLiteral("Fehlerklasse") : QStringLiteral("Bezeichnung"), k.Bezeichnung, 0},
        {"Kurztext", fk ? QStringLiteral("FK-Text") : QStringLiteral("Kurztext"), k.Kurztext, 0},
        {"Langtext", fk ? QStringLiteral("Erklärung") : QStringLiteral("Langtext"), k.Langtext, 0},
        {"ArtNr", art_ == AbkArt::Auftragsarten ? QStringLiteral("Atr-Schlüssel") : QStringLiteral("Platz-Schlüssel"), k.ArtNr, 0},
        {"Einheit", QStringLiteral("Prüf-Abstand"), k.Einheit, 0},
    };
    for (const Width& w : widths) {
        // A width of 0 in the table means the width of the column. If that is not above 0 either,
        // the length goes unchecked.
        const int max = w.max > 0 ? w.max : feldBreite(kVako058, QLatin1String(w.feld));
        if (max > 0 && zeichenZahl(w.wert) > max) return abgelehnt(zuLangMeldung(w.caption, max), QLatin1String(w.feld));
    }
    // Checked for every kind of entry, although only order kinds store the distances on insertion:
    // aendern writes them in all cases.
    if (!wholeOrEmpty(k.Anzahl1)) return abgelehnt(kAbstandKeineZahl, QStringLiteral("Anzahl1"));
    if (!wholeOrEmpty(k.Anzahl2)) return abgelehnt(kAbstandKeineZahl, QStringLiteral("Anzahl2"));
    return std::nullopt;
}

// The group of the order kinds (or defect class texts): from the list, else their head row. Order kinds
// get a head row when there is none, since an order kind that is its own group would not be listed.
int AbkVw::gruppeDerFamilie() {
    // Once known, the head is not looked up again; Speichern sets it back to 0 when it may be
    // gone.
    if (gruppe_ > 0) return gruppe_;
    db::Connection& c = dm_.db();
    const db::Dialect& d = c.dialect();
    // the list's lock before the head is read: a second workstation making the first order kind waits
    // and then finds the head made here
    if (art_ == AbkArt::Auftragsarten) highestNumber(c, series::lfdNr, {}, db::Resolver(c).table(kVako058));
    // Only rows that name themselves are heads. Should there be several, the lowest number wins,
    // so workstations agree on the same one.
    const QVariant head = c.scalar(QStringLiteral("SELECT MIN(LfdNr) FROM VAKO058 WHERE (") + d.equalsCI(QStringLiteral("SA")) +
                                       QStringLiteral(") AND (") + d.equalsCI(QStringLiteral("Abk")) +
                                       QStringLiteral(") AND (LfdNr=Gruppe)"),
                                   {sa_, abk_});
    if (!head.isNull()) return gruppe_ = head.toInt();
    // Defect classes get no head made for them: with 0 the new entry becomes its own group in
    // einfuegen.
    if (art_ != AbkArt::Auftragsarten) return 0;
    core::halt("abk.kopfGelesen");
    // The head carries ArtLfdNr 0, so it uses up none of the 30 numbers, and loeschSperre refuses
    // its deletion because 0 is below 3.
    Record rec{{QStringLiteral("Mandant"), dm_.GlMandant.trimmed().toInt()},
               {QStringLiteral("SA"), sa_},
               {QStringLiteral("Abk"), abk_},
               {QStringLiteral("TreeTitle"), abkTreeTitle(abk_)},
               {QStringLiteral("Bezeichnung"), abk_},
               {QStringLiteral("ArtLfdNr"), 0},
               {QStringLiteral("ErstDat"), QDateTime::currentDateTime()},
               {QStringLiteral("ErstKenn"), dm_.GlNKz}};
    // The running number is known only during the insert, so the callback enters it as the row's
    // own group at that moment.
    return gruppe_ = insertWithNextLfdNr(c, kVako058, rec, [](Record& r, int n) { r.set(QStringLiteral("Gruppe"), n); });
}

// Returns the new LfdNr, -1 when no order-kind number is left, or kGruppeGeloescht. It must run
// inside the caller's transaction: the locks taken here have to last until the commit, and a head
// row made on the way is undone by a rollback.
int AbkVw::einfuegen(const Kuerzel& k) {
    const bool art = art_ == AbkArt::Auftragsarten;
    int gruppe = k.Gruppe;
    int artLfdNr = 0;
    // the group is looked for under the list's lock, which its deletion takes too: an entry is never written
    // under one deleted meanwhile, whose number the next new entry would take
    listeSperren(dm_.db());
    // For a family the group in `k` is replaced by the head, whatever the window passed.
    if (art_ == AbkArt::Auftragsarten || art_ == AbkArt::Fehlerklassen) gruppe = gruppeDerFamilie();
    // Group 0 is not looked up: it means a new top entry.
    if (gruppe > 0 && !dm_.db().first(QStringLiteral("SELECT LfdNr FROM VAKO058 WHERE LfdNr=?"), {gruppe})) return kGruppeGeloescht;
    core::halt("abk.gruppeGeprueft");
    if (art) {
        // Every row of VAKO058 is inserted under the lock of its running number: taken before counting,
        // no other workstation adds an order kind between the count and the insert.
        highestNumber(dm_.db(), series::lfdNr, {}, db::Resolver(dm_.db()).table(kVako058));
        artLfdNr = naechsteArtLfdNr();
        // With 12 as the highest number the new kind gets 13; with 30 it would get 31 and is
        // refused. Gaps left by deleted kinds are not filled, since counting goes on from the
        // highest.
        if (artLfdNr > 30) return -1;
    }
    // The code comes trimmed and the title is derived here, so values for them in the window do
    // not matter. Unit and distances are kept only for order kinds; other entries get an empty
    // unit and 0.
    Record rec{{QStringLiteral("Mandant"), dm_.GlMandant.trimmed().toInt()},
               {QStringLiteral("Gruppe"), gruppe},
               {QStringLiteral("SA"), sa_},
               {QStringLiteral("Abk"), k.Abk.trimmed()},
               {QStringLiteral("TreeTitle"), abkTreeTitle(k.Bezeichnung)},
               {QStringLiteral("Bezeichnung"), k.Bezeichnung},
               {QStringLiteral("Kurztext"), k.Kurztext},
               {QStringLiteral("Langtext"), k.Langtext},
               {QStringLiteral("FaktPos"), k.FaktPos ? 1 : 0},
               {QStringLiteral("Schutz"), k.Schutz},
               {QStringLiteral("ArtLfdNr"), artLfdNr},
               {QStringLiteral("ArtNr"), k.ArtNr},
               {QStringLiteral("SFarbe1"), abkFarbe(k.SFarbe1)},
               {QStringLiteral("ErstDat"), QDateTime::currentDateTime()},
               {QStringLiteral("ErstKenn"), dm_.GlNKz},
               {QStringLiteral("Einheit"), art ? k.Einheit : QString()},
               {QStringLiteral("Anzahl1"), art ? zahl(k.Anzahl1) : 0},
               {QStringLiteral("Anzahl2"), art ? zahl(k.Anzahl2) : 0}};
    // An entry without a group names itself: with group 0 and new number 57, Gruppe becomes 57.
    return insertWithNextLfdNr(dm_.db(), kVako058, rec, [gruppe](Record& r, int n) {
        r.set(QStringLiteral("Gruppe"), gruppe > 0 ? gruppe : n);
    });
}

// Writes an existing entry by comparing it with the row as the window read it. It expects
// Speichern to have locked the row and replaced the fixed fields. A refusal is returned as it is;
// a failure is thrown.
AbkErgebnis AbkVw::aendern(const Kuerzel& k) {
    const GelesenerSatz& g = k.gelesen;
    // what the window shows alike for several stored values stays as read while the user leaves it so
    const auto wieGezeigt = [&](const QString& feld, const QVariant& neu, const std::function<QVariant(const QVariant&)>& zeigt) {
        // Compares what the window showed for the stored value with the new one. A stored empty
        // colour is shown as "clBlack"; saved without a change it stays empty, so merely opening
        // and saving an entry does not rewrite it.
        return wieGelesen(g, feld, neu, [&](const QVariant& alt) { return zeigt(alt) == neu; });
    };
    const auto alsZahl = [](const QVariant& v) { return QVariant(zahl(v.toString())); };
    // The title is compared through the Bezeichnung as read, not through the stored title. A
    // stored title that differs from the derived one therefore survives until the derived title
    // itself changes.
    Record rec{{QStringLiteral("Bezeichnung"), k.Bezeichnung},
               {QStringLiteral("TreeTitle"), wieGezeigt(QStringLiteral("TreeTitle"), abkTreeTitle(k.Bezeichnung),
                                                        [&](const QVariant&) { return QVariant(abkTreeTitle(g.werte.str(QStringLiteral("Bezeichnung")))); })},
               {QStringLiteral("Kurztext"), k.Kurztext},
               {QStringLiteral("Langtext"), k.Langtext},
               {QStringLiteral("FaktPos"), hakenWieGelesen(g, QStringLiteral("FaktPos"), k.FaktPos)},
               {QStringLiteral("Schutz"), wieGezeigt(QStringLiteral("Schutz"), k.Schutz, alsZahl)},
               {QStringLiteral("ArtNr"), k.ArtNr},
               {QStringLiteral("SFarbe1"), wieGezeigt(QStringLiteral("SFarbe1"), abkFarbe(k.SFarbe1),
                                                      [](const QVariant& alt) { return QVariant(abkFarbe(alt.toString())); })},
               {QStringLiteral("AendDat"), QDateTime::currentDateTime()},
               {QStringLiteral("AendKenn"), dm_.GlNKz},
               {QStringLiteral("Einheit"), k.Einheit},
               {QStringLiteral("Anzahl1"), wieGezeigt(QStringLiteral("Anzahl1"), zahl(k.Anzahl1), alsZahl)},
               {QStringLiteral("Anzahl2"), wieGezeigt(QStringLiteral("Anzahl2"), zahl(k.Anzahl2), alsZahl)},
               {QStringLiteral("LfdNr"), k.LfdNr}};
    wieGelesenLassen(rec, g, k.wieBeimLesen);
    GelesenerSatz satz = g;
    const AbkErgebnis r = updateGelesen(dm_.db(), kVako058, rec, satz);
    // Thrown rather than returned so that the catch in Speichern handles it like other database
    // errors: the list is read again and the general message is given.
    if (r.isFailed()) throw db::DbError(QStringLiteral("Der Eintrag ist nicht mehr vorhanden."));
    return r;
}

// Saves a new or changed entry in one transaction and returns its LfdNr as the key. The fixed
// fields are filled in first, then pruefen judges the result, then einfuegen or aendern writes. An
// early return leaves the transaction without commit, so nothing of it stays.
AbkErgebnis AbkVw::Speichern(AbkModus modus, const Kuerzel& eingabe) {
    Kuerzel k = eingabe;
    if (modus == AbkModus::Info) return abgelehnt(QString());
    db::Connection& c = dm_.db();
    AbkErgebnis result;
    try {
        db::Transaction tx(c);
        if (modus == AbkModus::Aendern) {
            // The entry is locked before it is judged: a protection set meanwhile on another workstation is
            // seen here, and nothing set there is overwritten by a change decided on the state before it.
            const auto row = c.first(QStringLiteral("SELECT * FROM VAKO058 WHERE LfdNr=?") + c.dialect().forUpdate(), {eingabe.LfdNr});
            if (!row) return AbkErgebnis::failed(kAbkNichtGespeichert);
            const Kuerzel alt = fromRow(*row);
            // Kind, code or family, group and order-kind number stay; so does the digit of a defect class.
            // the level as stored now: one lowered since the window opened counts
            if (geschuetzt(alt) && !stufeVerweigert(dm_, QStringLiteral("Auftrags-Art ändern"), kStufeGeschuetzt).isEmpty())
                return abgelehnt(kNurStufe9);
            core::halt("abk.eintragGelesen");
            // Taken from the locked row, so a window that altered these values has no effect on
            // them. Group and kind number in particular may have been moved or used elsewhere
            // since the window read them.
            k.SA = alt.SA;
            k.Abk = alt.Abk;
            k.Gruppe = alt.Gruppe;
            k.ArtLfdNr = alt.ArtLfdNr;
            if (art_ == AbkArt::Fehlerklassen) k.Bezeichnung = alt.Bezeichnung;
            // the key typed is stored without blanks at its ends; left so, as read
            k.ArtNr = getipptInForm(k.gelesen.leer() ? GelesenerSatz{Record::fromRow(*row), {}} : k.gelesen, QStringLiteral("ArtNr"),
                                    k.ArtNr, ohneRand)
                          .toString();
        } else {
            k.ArtNr = ohneRand(k.ArtNr);
            // In a family the code is set here, so a new entry cannot land under a different one.
            if (!familie().isEmpty()) k.Abk = familie();
        }
        // Must come after the fixed fields are set: it then judges the values that will be
        // written, not those typed.
        if (auto refused = pruefen(modus, k)) return *refused;
        if (modus == AbkModus::Aendern) {
            if (const AbkErgebnis r = aendern(k); !r.ok()) return r;   // rolled back
            result.key = k.LfdNr;
        } else {
            result.key = einfuegen(k);
            if (result.key == kGruppeGeloescht) {
                gruppe_ = 0;   // a family's head is looked for again
                Liste_Lesen(false);
                return abgelehnt(QStringLiteral("ACHTUNG\r\n\r\nDer Eintrag, unter den das neue Kürzel eingeordnet werden sollte, wurde "
                                                "inzwischen gelöscht.\r\nDas Kürzel ") + k.Abk.trimmed() +
                                 QStringLiteral(" wird nicht gespeichert."));
            }
            if (result.key < 0) return abgelehnt(kAbkZuVieleArten);   // rolled back
        }
        tx.commit();
    } catch (const db::DbError&) {
        if (art_ == AbkArt::Auftragsarten && modus != AbkModus::Aendern) gruppe_ = 0;   // a head row made here is gone
        Liste_Lesen(false);
        return AbkErgebnis::failed(kAbkNichtGespeichert);
    }
    // Reached only after the commit; refused and failed saves leave the flag as it was.
    dm_.GlModify = true;
    Liste_Lesen(false);
    return result;
}

// Reasons in the row itself against deleting it, no value if there are none. The limit of 3 covers
// the kinds 1 and 2 and also the family's head, whose number is 0. Uses of higher order kinds by
// other tables are checked separately in artenVerwendet.
std::optional<AbkErgebnis> AbkVw::loeschSperre(const Kuerzel& k) {
    // by the row, not by how the editor was opened: a node deleted with its sub-entries may take order kinds along
    if (auftragsArtZeile(k) && k.ArtLfdNr < 3) return abgelehnt(abkGrundArtWarnung(k.Kurztext));
    if (!darfLoeschen(k)) return abgelehnt(kNichtLoeschbar);
    // The program's own warning says an entry kind in use must not be deleted; so it is not.
    if (art_ == AbkArt::Eingabearten && Verwendung(k.Abk) > 0) return abgelehnt(abkVerwendetWarnung(k.Abk));
    return std::nullopt;
}

// Deletes one entry or its whole branch, all or nothing: an objection to a single sub-entry keeps
// every row. The list held by the window serves only to confirm the selection and to name the
// entry in a message.
AbkErgebnis AbkVw::Loeschen(int lfdNr, bool mitUntereintraegenLoeschen) {
    const auto gewaehlt = eintrag(lfdNr);
    if (lfdNr <= 0 || !gewaehlt) return abgelehnt(kAbkKeinDatensatz);
    try {
        db::Connection& c = dm_.db();
        db::Transaction tx(c);
        // The entry and its sub-entries as they stand under the list's lock, which moves and new entries take
        // too: an entry hung under it meanwhile is deleted with it, a move or new entry after this one finds
        // it gone.
        listeSperren(c);
        // Reads all entries of this SA, not just those displayed, so sub-entries hidden by the
        // list's filters are found as well. artenVerwendet also needs the rows that are to stay.
        db::Conditions art(c.dialect());
        art.equalsCI(QStringLiteral("SA"), sa_);
        QHash<int, Kuerzel> zeilen;
        QMultiHash<int, int> kinder;
        for (const db::Row& r : c.select(QStringLiteral("SELECT * FROM VAKO058") + art.where() + QStringLiteral(" ORDER BY LfdNr"), art.binds())) {
            const Kuerzel k = fromRow(r);
            zeilen.insert(k.LfdNr, k);
            // Top entries name themselves and are skipped, otherwise they would be their own
            // children.
            if (k.Gruppe != k.LfdNr) kinder.insert(k.Gruppe, k.LfdNr);
        }
        if (!zeilen.contains(lfdNr)) {
            // Nothing was written; the commit just ends the transaction and frees the lock before
            // the list is read again.
            tx.commit();
            Liste_Lesen(false);
            return abgelehnt(geloeschtMeldung(gewaehlt->TreeTitle.trimmed()));
        }
        QList<int> ids{lfdNr};
        // The list grows while it is walked, hence the index. With 8 under 5 and 9 under 8,
        // deleting 5 collects 5, 8, 9. Without the flag the loop does not run and only the chosen
        // entry goes.
        for (qsizetype i = 0; mitUntereintraegenLoeschen && i < ids.size(); ++i)
            for (const int kind : kinder.values(ids[i]))
                if (!ids.contains(kind)) ids << kind;   // a ring below ends at an entry taken already
        // The whole branch is checked before the first row is deleted, and the messages name the
        // entry that stands in the way.
        for (const int id : ids)
            if (auto refused = loeschSperre(zeilen.value(id))) return *refused;
        if (auto refused = artenVerwendet(c, zeilen, ids)) return *refused;
        db::Conditions w(c.dialect());
        w.in(QStringLiteral("LfdNr"), ids);
        c.execute(QStringLiteral("DELETE FROM VAKO058") + w.where(), w.binds());
        // entries that named a deleted one (of another kind, or below an entry deleted alone) go to the top, so
        // none hangs under a number the next new entry takes
        db::Conditions benannt(c.dialect());
        benannt.in(QStringLiteral("Gruppe"), ids);
        // The values bound for SET must come before those of the WHERE clause, in the order of the
        // question marks. The rows already deleted are no longer there to be touched.
        c.execute(QStringLiteral("UPDATE VAKO058 SET Gruppe=LfdNr, AendDat=?, AendKenn=?") + benannt.where(),
                  QVariantList{QDateTime::currentDateTime(), dm_.GlNKz} + benannt.binds());
        core::halt("abk.geloescht");
        tx.commit();
    } catch (const db::DbError& e) {
        Liste_Lesen(false);
        return AbkErgebnis::failed(QStringLiteral("FEHLER:\r\n\r\n") + core::datenbankFehler(e));
    }
    dm_.GlModify = true;
    Liste_Lesen(false);
    return AbkErgebnis::saved(lfdNr);
}

// Lists the objects an order kind is assigned to; with 0 or less the kind is not restricted and
// the other conditions alone decide. An empty list may mean no hits or an error, and only `ok`
// tells the two apart.
QList<NachweisZeile> AbkVw::Nachweis(int artLfdNr, bool* ok) {
    QList<NachweisZeile> out;
    if (ok) *ok = true;
    try {
        db::Connection& c = dm_.db();
        const db::Resolver r(c);
        const QString t010 = r.table(QStringLiteral("VAKO010"));
        db::Conditions w(c.dialect());
        // NULL<9 is not true in SQL, so objects without a value need the second test to stay in
        // the list.
        w.isNull(QStringLiteral("o.LoeDat")).add(QStringLiteral("(o.Dauer_Entf<9) OR (o.Dauer_Entf IS NULL)"));
        if (artLfdNr > 0)
            w.add(QStringLiteral("o.LfdNr IN (SELECT LfdNr_VAKO010 FROM %1 WHERE (PruefLfdNr=?) AND (LoeDat IS NULL))")
                      .arg(r.table(QStringLiteral("VAKO017"))),
                  {artLfdNr});
        // VAKO010 is joined to itself: `p` is the row that the object names in Gruppe and supplies
        // the place. Both joins are inner joins, so an object without a matching place or class
        // does not appear. A missing Ort_OT becomes an empty text, which gives it a defined
        // position in the sorting.
        const QString sql = QStringLiteral(
                                "SELECT DISTINCT o.LfdNr AS lfdnr, o.ObjektBezeichnung AS objektbezeichnung, k.Klasse AS klasse, "
                                "p.ObjektBezeichnung AS platzname, COALESCE(p.Ort_OT,'') AS ort_ot "
                                "FROM %1 o JOIN %1 p ON p.LfdNr=o.Gruppe JOIN %2 k ON o.ObjektKlassenId=k.LfdNr")
                                .arg(t010, r.table(QStringLiteral("VAKO033"))) +
                            w.where() + QStringLiteral(" ORDER BY ort_ot, platzname, objektbezeichnung");
        for (const db::Row& row : c.select(sql, w.binds()))
            out << NachweisZeile{row.toInt(QStringLiteral("lfdnr")), row.str(QStringLiteral("objektbezeichnung")),
                                 row.str(QStringLiteral("klasse")), row.str(QStringLiteral("platzname")),
                                 row.str(QStringLiteral("ort_ot"))};
    } catch (const db::DbError&) {
        if (ok) *ok = false;
        // Rows read before the error are dropped, so the caller does not show a partial list as if
        // it were complete.
        out.clear();
    }
    return out;
}

} // namespace core
