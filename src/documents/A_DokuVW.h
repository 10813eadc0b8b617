#pragma once
#include <QDateTime>
#include <QString>

#include "core/TableDataset.h"
#include "core/WriteResult.h"
#include "core/a_VAKO_Listen.h"

namespace core { struct TDataModule01; struct GridQuery; }

// The document store: one VAKO091 row per filed file, the file itself under a generated name in the
// document folder. Nothing here shows a window; the archive form shows what these return.
namespace documents {

extern const QString kMarkerDatei;        // "QVX_DokKtrl.ini"
extern const QString kGeloescht;          // "Geloescht"
extern const QString kLageplan;           // "Lageplan"
extern const QString kOrdnerFehlt;        // the folder is missing (it is created after the message)
QString ordnerOhneMarker(const QString& ordner);
extern const QString kKeineArt, kKeinTitel, kSchreibFehler, kUebertragFehler, kAenderungOhneSatz;
QString dateiFehlt(const QString& pfad);  // opening a listed document whose file is gone

// The document folder (core::dokumentOrdner) as a native path; empty while its drive does not exist (never a folder beside the program).
QString dokumentOrdnerNativ(core::TDataModule01& dm);
// True when `pfad` lies in the document folder or below it ("Geloescht" included).
bool imDokumentOrdner(core::TDataModule01& dm, const QString& pfad);
// The native path of a stored file; empty while the folder's drive does not exist.
QString dokumentPfad(core::TDataModule01& dm, const QString& dateiName);

enum class OrdnerZustand { Ok, Fehlt, OhneMarker };
// Creates a missing folder (the caller has told the user first); the marker file is never written here.
OrdnerZustand pruefeOrdner(core::TDataModule01& dm, bool anlegen);

// "D", the year, "_", the number padded to six digits, the source's extension as written.
QString Erstelle_DateiName(int jahr, qint64 nummer, const QString& quellName);

// What a document carries besides its file: kind, title, keywords and its links (0 / "" = none).
struct DokumentDaten {
    QString dokArt, titel, stichwort;
    int u_001 = 0, u_010A = 0, u_010 = 0, u_030 = 0, u_040 = 0, u_041 = 0;
    QString artikelNr;
    QString zuordnung;   // which catalogue u_030 names: "" the object catalogue, kMaterial the material classes
    QStringList wieBeimLesen;   // a change: columns whose fields show what they showed at read, written as read
};
extern const QString kMaterial;

struct AblageErgebnis : core::WriteResult {
    QString dateiName;
    AblageErgebnis() = default;
    AblageErgebnis(const core::WriteResult& w) : core::WriteResult(w) {}
};

// Files `quelle`: the number is drawn inside the inserting transaction (the series stays locked until
// it commits, so a second workstation waits), the file is copied under a temporary name and renamed to
// its stored name before the row commits. A name already taken in the folder or in "Geloescht" is
// skipped, never overwritten. A failed copy or insert leaves neither row nor file.
AblageErgebnis dokumentAblegen(core::TDataModule01& dm, const QString& quelle, const DokumentDaten& d, const QDateTime& jetzt);

// Settles what a killed filing left in the document folder before `vor`: copies that never got their
// number go, and a stored file whose row was never committed goes. Run by every filing and the check.
int importResteRegeln(core::TDataModule01& dm, const QDateTime& vor = QDateTime::currentDateTime().addSecs(-600));

// A document as the window read it, for its later change: the list's row `zeile` with the fields the list
// leaves out as the row holds them (SELECT *). Empty when the row is gone.
core::GelesenerSatz gelesenesDokument(core::TDataModule01& dm, const db::Row& zeile);
// Changes kind, title, keywords and links; the stored file and its name stay. With `gelesen` only what
// differs from the row as read is written (core::postEdit); without it every field.
core::WriteResult dokumentAendern(core::TDataModule01& dm, int lfdNr, const DokumentDaten& d, const QDateTime& jetzt,
                                  core::GelesenerSatz gelesen = {});

enum class Loeschung { Geloescht, DateiFehlte, Fehlgeschlagen, OhneDatei };
// Moves the stored file into "Geloescht" and marks the row, in one step: the row is marked only when
// the move succeeded, and the file goes back when the mark cannot be committed. A row whose file is
// already gone is marked all the same.
Loeschung dokumentLoeschen(core::TDataModule01& dm, int lfdNr, const QDateTime& jetzt);
QString loeschFrage(const QString& dateiName, const QDateTime& uebDatum);
QString loeschFehltText(const QString& dateiName);
extern const QString kGeloeschtOk, kLoeschFehler;

// The list of the archive form, with its filters.
struct ListenFilter {
    core::Dokumente091Args links;   // the form's links; u_status, u_dokart and u_sort set below
    QString art;                    // "", "ALLE", "GELÖSCHTE" or a kind
    QChar sortierung = QLatin1Char('U');   // N, O, U, D
    QDate von, bis;
    QString suchText;               // "*" as wildcard
};
core::GridQuery dokumentListe(core::TDataModule01& dm, const ListenFilter& f);

// The kinds offered: the code-list family "DOKUMENTART" and the kinds already used, sorted.
QStringList dokumentArten(core::TDataModule01& dm);

// One line per set link of a row: contact, article, playground, object, class.
QString linkZusammenfassung(core::TDataModule01& dm, const DokumentDaten& d);

} // namespace documents
