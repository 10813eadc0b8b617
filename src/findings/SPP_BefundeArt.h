#pragma once
#include <QChar>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

#include "core/Grid.h"
#include "core/Record.h"
#include "core/TableDataset.h"
#include "core/WriteResult.h"
#include "db/Connection.h"
#include "findings/SPP_Befunde.h"

namespace core { struct TDataModule01; }

// Findings of one object by the kind of check that produced them (routine, quarterly, main inspection,
// internal or external report). A save writes the finding and fills the object's columns of that kind.
// Widget-free; the window TFrm_Befunde shows what these return.
namespace findings {

inline const QString kBefundeArtWindow = QStringLiteral("TFrm_Befunde");

// The constructor arguments (as the task view sends them).
struct ArtKontext {
    QChar vStatus = QLatin1Char('B');
    QString prfArt;          // kind text; " " when none
    int objekt = 0, befund = 0;
    QString sppName, objName, objId;
    QString prfDatum;        // date text a new finding starts with
    int objektArt = 2;
};
QStringList artArgNames();
ArtKontext artKontext(const QVariantList& args, const QString& heute);

// Kind letters of the radio group in item order: R, Q, H, I, E. -1 for any other first letter.
int artIndex(const QString& art);
QString artBuchstabe(int index);
// Internal and external reports: they keep a reporter and leave the object's last finding alone.
bool istMeldung(const QString& art);

// Findings and objects of the active customer in tenant mode; both lists and writes use these.
QString artTabelle020(core::TDataModule01& dm);
QString artTabelle010(core::TDataModule01& dm);

// Lies_Objekt: the object row by tenant and number.
std::optional<db::Row> liesArtObjekt(core::TDataModule01& dm, int objekt);
QString objektFehlt(int objekt);

// The findings of the object, oldest first, deleted ones and inspection headers included; whole rows, each
// the read copy of its change.
core::GridQuery artListe(core::TDataModule01& dm, int objekt);
QList<core::GridColumn> artSpalten();

// Header lines: the object line with its lock or out-of-service date.
struct ArtKopf {
    QString zeile1;
    bool rot = false;
};
ArtKopf artKopf(const ArtKontext& k, const std::optional<db::Row>& objekt);

// "Neu": whether a finding may start at once, or the inspection has to be started first.
struct ArtNeu {
    enum class Schritt { Neu, Info, Starten } schritt = Schritt::Neu;
    QString meldung;   // warning to show (before the start dialog, or why browse mode stays)
};
extern const QString kArtUnvollstaendig;
QString artKeinePruefung(const QString& heute);
// With a current inspection kind, or for the report kinds I and E, at once. Otherwise the current
// playground's header of the current order makes its kind and date the current ones.
ArtNeu artNeu(core::TDataModule01& dm, const QString& artText, int platz);

// What the "Befund" page holds.
struct ArtEingabe {
    QString kurztext, befund1;
    QDate datum;
    int klasse = -1;                // -1: none chosen
    bool entfernt = false, gesperrt = false;
    bool reaktiviert = false;       // a deleted finding is made live again by this save
    Melder melder;                  // written for I and E
    QStringList wieBeimLesen;       // columns whose fields show what they showed at read: stored as read
};
extern const QString kArtFehlt;
// Befund_Plausi: "" when fine, else the whole "Eingabe-Fehler:" warning.
QString artPlausi(const ArtEingabe& e);
// The checks of Speichern_Befund before writing.
SpeichernPruefung artSpeichernPruefung(const QString& artText, const ArtEingabe& e);

// Texts a tick puts into the finding.
extern const QString kEntferntText;
extern const QString kGesperrtText;
extern const QString kArtZustandHinweis;

// The object's columns a save of that kind writes, from the finding as stored now (`befund`) and the object
// row as it stands. `geaendert` (a change) names the finding's fields the user changed: only the columns that
// follow them are written (all of the kind when the kind changed); without it, every column of the kind.
core::Record artObjektWerte(const QString& artText, const ArtEingabe& e, const core::Record& befund, const db::Row& objekt,
                            const std::optional<QStringList>& geaendert = std::nullopt);

struct ArtErgebnis : core::WriteResult {
    int befund = 0;
    int fehlerklasse = -1;   // the saved finding's class
    int ordnr = -1;          // its traffic-light group
    bool zustandHinweis = false;
    QString verweisHinweis;  // links of the object copied as none (core::VerweisKopien), shown after the save
};
// Writes the finding (new when `befund` is 0), its reporter for I and E, and the object's columns, in
// one transaction: nothing is written when one of them fails. A changed finding read earlier as `gelesen`
// (findings::gelesenerBefund) writes only what differs from it, refused when changed meanwhile (core::postEdit).
// A new finding takes the active order `GlAtrNrS`; a change keeps the finding's own.
ArtErgebnis speichereArtBefund(core::TDataModule01& dm, const ArtKontext& k, int befund, const QString& artText,
                               const ArtEingabe& e, const core::GelesenerSatz& gelesen = {});

// Learning mode: the template to offer, looked up in the tenant's own catalogue rows only.
std::optional<LernVorschlag> artLernVorschlag(core::TDataModule01& dm, int objekt, const QString& text);

// "Ändern": refused (or, at level 99, warned) for findings with a recent report or older than a week.
struct ArtAendern {
    bool erlaubt = true;
    QString warnung;
};
ArtAendern artAendern(const db::Row& befund, int zugriff, const QDateTime& jetzt = QDateTime::currentDateTime());

// "Löschen" (soft): the checks of loeschenPruefung, then LoeDat/LoeKenn.
QString artGeloescht(const QString& kurztext);
core::WriteResult loescheArtBefund(core::TDataModule01& dm, int befund, const QDateTime& jetzt = QDateTime::currentDateTime());

// One picture per finding, in the picture folder only (stored by bildOrdner, found by bildOrdnerMit); its
// name as meldungBildName gives it.
extern const QString kArtBildWeiteresFrage;
extern const QString kArtBildLoeschenFrage;
QString artBildFehler(const QString& name, const QString& ordner);
// BildNummer := name, in the table the findings are listed from.
core::WriteResult setzeArtBild(core::TDataModule01& dm, int befund, const QString& name);
// Deletes the file and empties BildNummer; refused when the file is missing or stays.
core::WriteResult loescheArtBild(core::TDataModule01& dm, int befund, const QString& name);

} // namespace findings
