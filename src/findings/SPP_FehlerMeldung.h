#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariantList>
#include <optional>

#include "core/Grid.h"
#include "core/TableDataset.h"
#include "core/Verweise.h"
#include "core/WriteResult.h"
#include "db/Connection.h"
#include "findings/SPP_Befunde.h"

namespace core { struct TDataModule01; }

// Citizen reports: finding rows of kind "BM" of one object, with their reporter (a contact, or a name
// typed in and kept in the report's reporter row) and a record-card entry "BM" at every save.
namespace findings {

inline const QString kFehlerMeldungWindow = QStringLiteral("TFrm_SPP_FehlerMeldung");
inline const QString kMeldungArt = QStringLiteral("BM");
using core::kMeldungAtrNr;

// The constructor arguments as the object form sends them.
struct MeldungKontext {
    QChar vStatus = QLatin1Char('B');
    int objekt = 0, platz = 0, meldung = 0;
    QString sppName, objName, objId;
    int objArt = 0;
    bool info = false;
};
MeldungKontext meldungKontext(const QVariantList& args);

// Playground and object name joined by ", " (either alone), as long as the title column takes.
QString meldungTitel(const QString& sppName, const QString& objName);

// The header lines: the playground, and the object (empty when it is the playground's name) with its
// lock or removal; `warnung` when one of these is shown.
struct MeldungKopf {
    QString zeile0, zeile1;
    bool warnung = false;
};
MeldungKopf meldungKopf(const MeldungKontext& k, const std::optional<db::Row>& objekt);

// The reports of the object, deleted ones included, newest first.
core::GridQuery meldungListe(int objekt);
QList<core::GridColumn> meldungSpalten();

struct MeldungEingabe {
    QString text, bemerkung;
    QDate datum;
    std::optional<int> klasse;   // none: not chosen
    int kontakt = 0;             // the reporter's contact in VAKO001, 0 = typed in
    Melder melder;               // the nine reporter fields
    core::GelesenerSatz gelesen; // a change: the report as the list read it (findings::gelesenerBefund)
    QStringList wieBeimLesen;    // columns whose fields show what they showed at read: stored as read
};

// "Speichern"'s check: one line per missing input, "" when complete.
QString meldungsPlausi(const MeldungEingabe& e);
extern const QString kMeldungDatumFehlt;
extern const QString kMeldungKlasseFehlt;
extern const QString kMeldungOhneKlasseFrage;

struct MeldungErgebnis : core::WriteResult {
    int meldung = 0;       // the report's running number, 0 when none was written
    int ordnr = -1;        // the traffic-light group of the saved class
};

// Writes the report (new when `meldung` is 0) with its reporter row and its record-card entry in one
// transaction; a failure writes none of them. A report without text on the playground itself (empty
// object line) writes only the record-card entry. Refused when date or class are missing.
MeldungErgebnis speichereMeldung(core::TDataModule01& dm, const MeldungKontext& k, const MeldungKopf& kopf, int meldung,
                                 MeldungEingabe e);

// "Ändern": a report more than 7 days old may be changed only at access level 99; a report with a report
// date (`Bericht`, set outside this window) only up to one day after that date.
struct MeldungAendern {
    bool erlaubt = true;
    QString warnung;   // shown first when set
};
MeldungAendern meldungAendern(const db::Row& meldung, int zugriff, const QDate& heute = QDate::currentDate());

// Double-click on a report: a completed one goes to the completion first; an older one may be taken over
// as today's report while an inspection kind is current; else it is opened for a change. A window whose
// last new report was started under kind "V" only browses.
struct MeldungDoppelklick {
    bool erledigen = false;          // the completion step runs first
    bool uebernahmeFrage = false;    // ask whether to take it over as today's report (No: browse)
    QChar modus = QLatin1Char('E');  // otherwise
};
MeldungDoppelklick meldungDoppelklick(const db::Row& meldung, const QString& gemerkteArt, const QString& aktPrfArt,
                                      const QDate& heute = QDate::currentDate());
QString meldungUebernahmeFrage(const db::Row& meldung);

// Learning mode: the saved report text offered as a finding template of the object's class ("ohne Meldung" never).
std::optional<LernVorschlag> meldungLernVorschlag(core::TDataModule01& dm, int objekt, const QString& text);

// "Löschen": reports of today and yesterday are deleted for good after the question, older ones only marked.
bool meldungEndgueltigLoeschbar(const db::Row& meldung, const QDate& heute = QDate::currentDate());
QString meldungName(const QString& text);   // the text, "-kein Inhalt-" when blank
extern const QString kMeldungNurMarkieren;
QString meldungLoeschFrage(const QString& text);
QString meldungGeloescht(const QString& text, bool endgueltig);
QString meldungNichtGeloescht(const QString& text);
core::WriteResult loescheMeldung(core::TDataModule01& dm, int meldung, bool endgueltig,
                                 const QDateTime& jetzt = QDateTime::currentDateTime());

// The reporter of a stored report: its contact, else its reporter row, else (reports saved before
// reporter rows were kept) the name of the one record-card entry "BM" of that object and day.
struct MeldungMelder {
    int kontakt = 0;
    Melder melder;
};
MeldungMelder ladeMeldungMelder(core::TDataModule01& dm, const db::Row& meldung);

// One picture per report, in the picture folder with a copy in the local one (bildOrdner, bildOrdnerMit).
// Its file name: the report's own BildNummer, else "B020_<number>.jpg".
QString meldungBildName(const db::Row& meldung);
extern const QString kMeldungBildErsetzenFrage;
extern const QString kMeldungBildLoeschenFrage;
extern const QString kMeldungBildFehlt;
extern const QString kMeldungBildNichtGeloescht;
// Deletes the picture file where it lies (bildOrdnerMit), then its copy beside it (a copy that cannot be
// deleted is left), and empties BildNummer.
// Refused with kMeldungBildFehlt when the file is missing, with kMeldungBildNichtGeloescht when it stays.
core::WriteResult loescheMeldungBild(core::TDataModule01& dm, int meldung, const QString& name);
// Deletes a finding's picture file `name` from picture folder `ordner`: refused naming the folder when it
// cannot be used or the name leads out of it, refused when it is no picture, missing or stays; saved otherwise.
core::WriteResult loescheBefundBildDatei(const core::TDataModule01& dm, const QString& ordner, const QString& name);

// "Mangel beseit." is refused while any task refers to the report, done and deleted ones too. Throws db::DbError.
extern const QString kMeldungHatAufgaben;
bool meldungHatAufgaben(core::TDataModule01& dm, int meldung);

} // namespace findings
