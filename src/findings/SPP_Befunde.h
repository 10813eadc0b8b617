#pragma once
#include <QChar>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

#include "core/Grid.h"
#include "core/WindowRegistry.h"
#include "core/TableDataset.h"
#include "core/WriteResult.h"

namespace core { struct TDataModule01; }
namespace db { class Row; }

// The rules of the finding editor TFrm_SPP_Befunde: one object's findings (VAKO020) with their
// defect class, the recommendation (VAKO021), the reporter (VAKO006), pictures, the inspector hint and
// the roll-up of the classes to the object and its playground. Widget-free; messages live here and the
// window shows them.
namespace findings {

extern const QString kBefundeWindow;   // "TFrm_SPP_Befunde"
extern const QString kBefundRecht;     // "Befund-Verwaltung"

// ---- classes and roll-up (SPP_Befunde_Klasse.cpp) ------------------------------------------------

// The class a class text stands for: the number before "/", 0 for an empty or unreadable text.
int klasseAusText(const QString& text);
// "n" when found and current class are equal, else "n/m".
QString klasseText(int fehlerklasse, int letztFk);
// Traffic-light group: 0 none, 1 classes 1-2, 2 classes 3-4, 3 classes 5-6.
int ampelGruppe(int klasse);
// An open defect: current class 2 to 6.
bool offenerMangel(int letztFk);

// What a recomputation wrote.
struct KlassenErgebnis {
    int objekt = -1;   // -1: not recomputed
    int platz = -1;
};
// The editor's roll-up, run inside the caller's transaction: the object's class is the highest
// Letzt_FK below 8 of its findings inspected on or after today - 1095 days (deleted ones count), the
// playground's the highest class below 7 of its objects that are not removed for good. Both are
// always written; with `sperrDatum` valid the object also takes it as SperrDatum when it has none.
// Throws db::DbError (a failed class query never writes 0). The caller takes sperreKlassen first.
KlassenErgebnis schreibeKlassen(core::TDataModule01& dm, int objekt, int platz, const QDate& sperrDatum, const QDate& heute);

// Takes the playground's row (the object's own when it has no playground) before a write re-rates the
// object, at the start of the writing transaction (core::sperreZumBewerten). Throws db::DbError.
void sperreKlassen(core::TDataModule01& dm, int objekt, int platz);

// Of the object's completion records whose class is above 0 and below their finding's current class and
// that marked neither removal nor lock, the last one (by LfdNr) lowers its finding's Letzt_FK to its class
// and leaves a line in GlFehlerliste. Shows "<SQL_041_020>" or "<WrKorr_041_020>" and returns false on
// failure; true otherwise, also when nothing was to lower.
bool Check_AufgabenErledigung(core::TDataModule01& dm, int u_lfdnr010);

// ---- window context ------------------------------------------------------------------------------

// What the window is opened with.
struct BefundKontext {
    QChar vStatus = QLatin1Char('B');
    QString prfArt;            // inspection kind text ("I")
    int platz = 0;             // playground key
    int objekt = 0;            // object key (may be the playground itself)
    int befund = 0;            // finding to show first
    QString sppName, objName, objektId;
    QDate pruefDatum;          // default inspection date of new findings
    int objektArt = 2;
    bool info = false;         // change, save and delete stay off
    int stufe = 0;             // changing or deleting a stored finding takes this access level as stored now (0: none)
};
// The constructor arguments (as the object form sends them) with the construction rules: a date text
// is cut to 10 characters; an empty or unreadable one, or one before 01.01.2000, becomes `heute`.
BefundKontext befundKontext(const QVariantList& args, const QDate& heute = QDate::currentDate());
QStringList befundArgNames();
core::WindowCall befundCall(const BefundKontext& k);

// The finding list of the object, newest first, deleted ones included; from the customer's own
// database while GlExtDBNr is set.
core::GridQuery befundListe(core::TDataModule01& dm, int objekt);
QList<core::GridColumn> befundSpalten();

// ---- record and save (SPP_Befunde_Satz.cpp) -----------------------------------------------------

extern const QString kDatumFehlt;         // "Eingabe ... Datum der Überprüfung ..."
extern const QString kKlasseFehlt;        // "Eingabe ... Fehlerklasse ..."
extern const QString kUngeprueftFrage;    // question for class text "0"
extern const QString kZustandHinweis;     // "Entfernt" / "Gesperrt" must be confirmed in the object form
extern const QString kLoeschenFrist;      // 7-day rule
extern const QString kKlassenFehler;      // the class query failed: nothing saved

// What the finding page holds.
struct BefundEingabe {
    QString kurztext, langtext;
    QDate datum;                 // invalid: not given
    QString klasseText;          // "3" or "3/1"
    bool entfernt = false, gesperrt = false;
    bool sperreGesetzt = false;  // the lock tick was set since the window opened: the object's SperrDatum
    QStringList wieBeimLesen;    // columns whose fields show what they showed at read: stored as read
};
// 9 for "entfernt", else 8 for "gesperrt", else the class text's number.
int zuSchreibendeKlasse(const BefundEingabe& e);
// The input check: empty when fine, else the whole warning "Eingabe-Fehler: ...".
QString befundPlausi(const BefundEingabe& e);

// The checks before a save (and before the recomputation on closing).
struct SpeichernPruefung {
    QString fehler;     // shown as an error, nothing is saved
    QString frage;      // asked; No stops
};
SpeichernPruefung speichernPruefung(const BefundEingabe& e);

// A save: the finding (inserted when `befund` is 0, else changed) with the new classes of object and
// playground, in one transaction. A changed finding read earlier as `gelesen` writes only what differs
// from it and is refused naming it when another workstation changed one of those fields meanwhile. A stored
// finding is changed only while the caller's access level as stored now reaches k.stufe.
struct SpeicherErgebnis : core::WriteResult {
    int befund = 0;               // the finding's number
    int befundKlasse = -1;
    KlassenErgebnis klassen;
    bool zustandHinweis = false;  // show kZustandHinweis
    QString verweisHinweis;       // links of the object copied as none (core::VerweisKopien), shown after the save
};
SpeicherErgebnis speichereBefund(core::TDataModule01& dm, const BefundKontext& k, int befund, const BefundEingabe& e,
                                 const QDate& heute = QDate::currentDate(), const core::GelesenerSatz& gelesen = {});
// A finding's row as a window shows it, kept for its save: named "Der Befund <LfdNr>".
core::GelesenerSatz gelesenerBefund(const db::Row& zeile);
// A finding's last class and date (Letzt_FK, Letzt_Dat), which a completion writes too, follow the class and
// date a change of the finding saves only where the user changed those (against `gelesen`); left alone they
// go back as read, so a completion's class is never written back from the window's copy.
void letzteWieGelesen(core::Record& rec, const QString& tabelle, const core::GelesenerSatz& gelesen);
// A changed finding's title (TreeTitle) is its object's name as stored now, read under the save's locks, for
// an object (kind 2 and up); a playground's own finding keeps its title. Never the name the window was
// opened with, and not written while it holds that name already.
void titelNachObjekt(db::Connection& c, const QString& t020, int befund, const QString& t010, int objekt);
// Only the recomputation (closing the window); refused with the check's error when date or class is missing.
SpeicherErgebnis rechneKlassenNeu(core::TDataModule01& dm, const BefundKontext& k, const BefundEingabe& e,
                                  const QDate& heute = QDate::currentDate());

// "Ändern": whether the finding may be edited. Orders with a status after "1" lock it; level 99
// goes on after the warning.
struct Bearbeiten {
    bool erlaubt = false;
    QString warnung;      // shown first when not empty
    QString prfArt;       // first letter of the finding's kind
    QString status;       // the order's status ("0" without order)
};
Bearbeiten bearbeiten(core::TDataModule01& dm, const db::Row& befund);

// "Löschen": refused with the report or the 7-day warning, else the question to ask.
core::WriteResult loeschenPruefung(const db::Row& befund, const QDateTime& jetzt = QDateTime::currentDateTime());
QString loeschenFrage(const QString& kurztext);
// Marks the finding deleted; in client mode only a finding of an object of the active customer.
// A delete that changed no row is failed; refused below access level `stufe` as stored now.
core::WriteResult loescheBefund(core::TDataModule01& dm, int befund, const QDateTime& jetzt = QDateTime::currentDateTime(), int stufe = 0);
QString wiederherstellenFrage(const QDateTime& loeDat);
core::WriteResult stelleBefundWiederHer(core::TDataModule01& dm, int befund);

// The recommendation of one finding; `befund` is the finding it was loaded for, so saving always
// writes that finding's row.
struct Empfehlung {
    int befund = 0;
    int nr = 0;          // 0: none yet (state 'I')
    QString kurz, lang;
    core::GelesenerSatz gelesen;   // row nr as loaded: a save writes only what differs from it
};
constexpr int kEmpfehlungLang = 240;
constexpr int kEmpfehlungKurz = 80;
Empfehlung ladeEmpfehlung(core::TDataModule01& dm, int objekt, int befund);
core::WriteResult speichereEmpfehlung(core::TDataModule01& dm, const BefundKontext& k, Empfehlung& e);

// The reporter of a finding (kinds beginning with "E" or "M").
struct Melder {
    QString name, vorname, telefon, mobil, fax, mail, strasse, plz, ort;
    int lfdNr = 0;
    core::GelesenerSatz gelesen;   // the row as loaded: a save writes only what differs from it
};
bool mitMelder(const QString& befundArt);
extern const QString kMelderTabelleFehlt;
Melder ladeMelder(core::TDataModule01& dm, int befund);   // empty for finding 0 or none
core::WriteResult speichereMelder(core::TDataModule01& dm, int befund, Melder& m);

// Learning mode: the template to offer for the saved long text, when there is none yet.
struct LernVorschlag {
    QString text, klasse;
    int kopf = 0;        // LfdNr of the class head row in VAKO030
};
// With `mandant` only that tenant's catalogue rows count, for the known templates and for the class head.
std::optional<LernVorschlag> lernVorschlag(core::TDataModule01& dm, int objekt, const QString& langtext,
                                           std::optional<int> mandant = std::nullopt);
QString lernFrage(const LernVorschlag& v);
core::WriteResult schreibeStandardBefund(core::TDataModule01& dm, const LernVorschlag& v, const QString& langtext);
QString lernErfolg(const QString& text);
extern const QString kLernFehler;

// ---- pictures, pages and print (SPP_Befunde_Seiten.cpp) ----------------------------------------

// A finding's and a completion's pictures lie by the one rule of core/BildAblage.h: in the folders of the
// customer of its object, not of the customer active when they are taken; those stored before under the
// active customer or in the store itself are found, shown and deleted where they lie.
struct BildOrdner {
    QString bilder, lokal;   // picture folder and local copy folder (empty: none configured)
};
// The customer of object `objekt` (its LfdNr_VAKO001, 0 for none); the active one when it cannot be read.
int objektKunde(core::TDataModule01& dm, int objekt);
// The customer of the object of finding `befund`; the active one when the finding cannot be read.
int befundKunde(core::TDataModule01& dm, int befund);
// Where new pictures of a record of customer `kunde` are stored.
BildOrdner bildOrdner(const core::TDataModule01& dm, int kunde);
// The folders picture `name` lies in: the first of the search order holding it, else bildOrdner.
BildOrdner bildOrdnerMit(const core::TDataModule01& dm, int kunde, const QString& name);
// The folders of finding `befund`'s pictures ("B020_<n>" and its numbered ones): the first of the search
// order holding any of them (new ones join them, so that the names go on), else bildOrdner.
BildOrdner befundBildOrdner(const core::TDataModule01& dm, int kunde, int befund);
QString befundBildPraefix(int befund);   // "B020_12"
// The file name the next picture of the finding takes in `ordner`: "B020_12.jpg" for the first, else
// "_nn" one above the highest present (the first picture's extension).
QString naechsterBildName(const QString& ordner, int befund);
extern const QString kWeiteresBildFrage;
// BildNummer of the finding := name.
core::WriteResult setzeBildNummer(core::TDataModule01& dm, int befund, const QString& name);
// BildNummer of the finding := name, only while it names no picture: the first picture stays named when a
// window that read the finding earlier adds another (its copy still without a name).
core::WriteResult setzeErsteBildNummer(core::TDataModule01& dm, int befund, const QString& name);
// Moves the picture into "geloescht" below the folder it lies in (a deleted picture there of that name
// stays), deletes the local copy beside it, and then empties BildNummer when it named this picture.
extern const QString kBildLoeschenFrage;
extern const QString kBildFehlt;
core::WriteResult loescheBild(core::TDataModule01& dm, int befund, const QString& name, const QString& bildNummer);
// Moves every picture of a finding removed for good ("B020_<n>" and its numbered ones, with their
// thumbnails) into "geloescht" of the picture folder and the local one it lies in; `kunde` is its object's
// customer, read before the row went.
void befundBilderWeg(core::TDataModule01& dm, int befund, int kunde);
// A BildNummer naming a picture in no folder of the search order (a deletion cut off after the file moved)
// is emptied; nothing while one of them cannot be reached. True when it was.
bool bildNummerAbgleichen(core::TDataModule01& dm, int befund);

// The task page's rows of the finding, the completion table, the print rows.
QList<core::GridColumn> aufgabenSpalten();
core::GridQuery aufgabenListe(core::TDataModule01& dm, int objekt, int befund);
QList<QStringList> erledigungsTabelle(core::TDataModule01& dm, int befund, const QString& befundDatum);
// "keine Aufgabe zum Befund" / "1 Aufgabe zum Befund" / "n Aufgaben zum Befund" and the button text.
QString aufgabenText(int anzahl);
QString aufgabenKnopf(int anzahl);
// SQL_Mangel2Liste: the finding with its object, for the single-finding report.
core::GridQuery mangel2Liste(core::TDataModule01& dm, int befund);
// The call of the report form for the finding (kind 'E').
core::WindowCall druckCall(core::TDataModule01& dm, int befund);

} // namespace findings
