#pragma once
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "core/TableDataset.h"
#include "core/WriteResult.h"

namespace core {

struct TDataModule01;

// The code list VAKO058 as one opening of the code-list editor maintains it: one record kind and,
// within it, optionally one family (order kinds, defect class texts) or a code filter (record card).
enum class AbkArt { Eingabearten, Allgemein, FeldInhalte, Auftragsarten, Fehlerklassen };
enum class AbkModus { Info, Neu, Nak, Aendern };

// One entry as the editor shows and edits it.
struct Kuerzel {
    int LfdNr = 0;
    int Gruppe = 0;   // new entries: the group to join, 0 = a group of its own
    QString SA, Abk, Bezeichnung, TreeTitle, Kurztext, Langtext;
    bool FaktPos = false;
    int Schutz = 0;   // order kinds: 1 only for marked objects, 2 content not refreshed at start
    int ArtLfdNr = 0;
    QString ArtNr, SFarbe1, Einheit;
    QString Anzahl1, Anzahl2;   // interval count and days as typed; empty counts as 0
    GelesenerSatz gelesen;      // the row as the list read it: a change writes only what differs from it
    QStringList wieBeimLesen;   // columns whose fields show what they showed at read: written as read
};

// What a save or delete did; the window shows the message and puts the focus on the field at fault
// ("Abk", "Bezeichnung", ...). The key is the saved entry.
using AbkErgebnis = WriteResult;

// One object of the usage list of an order kind.
struct NachweisZeile {
    int LfdNr = 0;
    QString ObjektBezeichnung, Klasse, Platzname, Ort_OT;
};

// Codes of entry kinds and abbreviations are at most this long; field value names as the column.
constexpr int kAbkKuerzelBreite = 20;
extern const QString kAbkMindestKuerzel;
extern const QString kAbkMindestFeldname;
extern const QString kAbkPflichtBezeichnung;
extern const QString kAbkAtrSchluesselLeer;
extern const QString kAbkPlatzSchluesselLeer;
extern const QString kAbkNichtGespeichert;
extern const QString kAbkKeinDatensatz;
extern const QString kAbkFkBereich;
extern const QString kAbkFeldnameFehlt;
extern const QString kAbkNachweisFehler;
extern const QString kAbkVerwerfen;
extern const QString kAbkSpeichernFrage;   // closing with typed input
extern const QString kAbkZuVieleArten;
extern const QStringList kAbkFamilien;     // the families offered for new field value entries
extern const QStringList kAbkEinheiten;    // "KEINER", "Tag", "Woche", "Monat", "Jahre"

QString abkGruppenFrage(const QString& treeTitle);
QString abkFkVorhanden(const QString& digit, const QString& text);
QString abkVerwendetWarnung(const QString& code);
QString abkGrundArtWarnung(const QString& kurztext);
QString abkLoeschFrage(const QString& code, const QString& name);
QString abkKnotenLoeschFrage(const QString& treeTitle);
QString abkNachweisTitel(int count);
// Moving an entry in the tree: the question for a drop on an entry of the same level, and the hint after
// No, which names the entry now before the moved one (empty: the moved one is the first of its branch).
QString abkEinfuegenFrage(const QString& gezogen, const QString& ziel);
QString abkVorgaengerHinweis(const QString& vorgaenger);

// What a drop of one tree entry on another does.
enum class AbkAblage {
    Nichts,       // not movable here, onto itself or below itself, or levels that do not fit
    Frage,        // same level: the user decides between sub-entry and placing it before the target
    Unterordnen,  // from one level below the target: it becomes the target's sub-entry
};

// Days of an interval: "Tag" x1, "Woche" x7, "Monat" x30, "Jahre" x365, "KEINER" 0; nullopt for an
// empty or non-numeric count (the days field is emptied).
std::optional<int> abkAbstandTage(const QString& einheit, const QString& anzahl);
// TreeTitle of a name: trimmed, cut to 32 characters.
QString abkTreeTitle(const QString& bezeichnung);
// The stored colour name; names of 11 characters or more become "clblack".
QString abkFarbe(const QString& name);

class AbkVw {
public:
    AbkVw(TDataModule01& dm, const QString& u_sa, const QString& u_abk);

    AbkArt art() const { return art_; }
    const QString& sa() const { return sa_; }
    const QString& abk() const { return abk_; }
    // Family of the entries for order kinds and defect class texts, else "".
    QString familie() const;

    // Reads the list: at opening with the code or family of the opening; afterwards (mitCodeFilter false)
    // with the record kind and, for order kinds and defect class texts, the family. On the first read in
    // those two modes the first row's group becomes the group for new entries. A failing query leaves the
    // list empty.
    void Liste_Lesen(bool mitCodeFilter);
    const QList<Kuerzel>& liste() const { return liste_; }
    std::optional<Kuerzel> eintrag(int lfdNr) const;
    // The entry of the list with exactly this name (without regard to case).
    std::optional<Kuerzel> inListe(const QString& bezeichnung) const;
    // The tree: parent LfdNr of each entry (0 at the top). An entry hangs below the listed entry its
    // Gruppe names; a head row (Gruppe = its own LfdNr) or one whose group is not listed is at the top.
    // Gruppe is what the group question of a new entry sets, and it is where a move is stored, so that
    // moving never touches a code or family that other parts look entries up by.
    QHash<int, int> baum() const;
    // The entry and every entry below it in the tree.
    QList<int> mitUntereintraegen(int lfdNr) const;

    int gruppe() const { return gruppe_; }

    // Moving entries (tree menu and drag and drop). Order kinds and defect class texts keep the group of
    // their family, so there they do not move.
    bool verschiebbar() const;
    AbkAblage Ablage(int gezogen, int ziel) const;
    // Makes `gezogen` (with its sub-entries) a sub-entry of `ziel`; sets GlModify. Refused, naming them, when
    // another workstation deleted either meanwhile or hung `ziel` below `gezogen`.
    AbkErgebnis Unterordnen(int gezogen, int ziel);
    // "Hochstufen": one level up, below the grandparent or to the top level; sets GlModify. An entry
    // at the top is refused without a message.
    AbkErgebnis Hochstufen(int lfdNr);

    // Rules of the window.
    bool darfAendern(const Kuerzel& k) const;   // a protected order kind (Schutz 1) needs access level 9
    bool geschuetzt(const Kuerzel& k) const;    // a protected order kind
    bool darfLoeschen(const Kuerzel& k) const;  // names beginning with "0" to "6" stay
    bool mitGruppenFrage() const;               // new entry kinds and field values may join the current group
    bool nakErlaubt() const { return art_ != AbkArt::Fehlerklassen; }
    bool nachweisErlaubt() const;               // order kinds, access level 9 or more
    // Warning shown when an entry is changed ("" when none): an entry kind in use, a basic order kind.
    QString aenderungsWarnung(const Kuerzel& k);
    int Verwendung(const QString& code);        // record-card entries of that kind
    int naechsteArtLfdNr();                     // number shown for a new order kind
    // Question before an order kind is saved with a new key that objects and orders do not offer (not
    // beginning with "S"); "" when there is nothing to ask.
    QString schluesselFrage(AbkModus modus, const Kuerzel& k) const;
    // Warning text when a defect class text of that class digit exists ("" when none).
    QString vorhandeneFehlerklasse(const QString& digit);

    // Saves a new (NEU, NAK) or changed (ÄNDERN) entry, all in one transaction; sets GlModify.
    AbkErgebnis Speichern(AbkModus modus, const Kuerzel& eingabe);
    // Deletes one entry, or (mitUntereintraegen) it and every entry below it as they stand now, after the user
    // confirmed; entries left naming a deleted one go to the top.
    AbkErgebnis Loeschen(int lfdNr, bool mitUntereintraegenLoeschen = false);

    QList<NachweisZeile> Nachweis(int artLfdNr, bool* ok = nullptr);

private:
    std::optional<AbkErgebnis> pruefen(AbkModus modus, const Kuerzel& k) const;
    int einfuegen(const Kuerzel& k);
    AbkErgebnis aendern(const Kuerzel& k);
    int gruppeDerFamilie();
    std::optional<AbkErgebnis> loeschSperre(const Kuerzel& k);
    int ebene(const QHash<int, int>& parent, int lfdNr) const;
    // Hangs the entry under the group `ziel` picks from the tree as it stands under the list's lock (0: the
    // top; none: nothing to do), once that group is there and no ring is made.
    AbkErgebnis gruppeSetzen(int lfdNr, const std::function<std::optional<int>(const QHash<qint64, qint64>& eltern)>& ziel);

    TDataModule01& dm_;
    QString sa_, abk_;
    AbkArt art_;
    QList<Kuerzel> liste_;
    int gruppe_ = 0;
    bool gelesen_ = false;
};

} // namespace core
