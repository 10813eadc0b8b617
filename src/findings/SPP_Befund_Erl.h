#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

#include "core/WriteResult.h"
#include "core/a_VAKO_Listen.h"
#include "db/Connection.h"

namespace core { struct TDataModule01; }

// Rules of the completion window TFrm_SPP_Befund_Erl: a completion record (VAKO041) of a finding or a
// task, with what its save writes into findings, task, object and playground; working times, the
// completion's picture name, its documents and a cost record of the object. Widget-free.
namespace findings {

extern const QString kErledigungWindow;   // "TFrm_SPP_Befund_Erl"

// ---- context ------------------------------------------------------------------------------------

// The access level that deletes a completion record.
inline constexpr int kStufeErlLoeschen = 8;

// What the window is opened with; numbers 0 = none.
struct ErlKontext {
    int objektArt = 0, fk = 0;
    int objekt = 0, platz = 0, befund = 0, aufgabe = 0;
    QString sppName, objName, befundText, aufgabeText, objektId, atrNrS;
    QDate prfDat;              // inspection date; invalid: not checked
    QString ausfName;          // default executor
    bool info = false;         // access level below kStufeErlLoeschen: no "Löschen"
    QString uebBemerkung;      // preset measure text of the caller
};
// The constructor arguments in the order of erlArgNames() (numbers as numbers or decimal text, the
// inspection date as "dd.mm.yyyy"); ueb_bemerkung may follow. `zugriff` decides `info`.
ErlKontext erlKontext(const QVariantList& args, int zugriff);
QStringList erlArgNames();

// ---- input and validation -----------------------------------------------------------------------

struct ErlEingabe {
    QDate meldDat, erlDat;     // invalid or not after 01.01.1950: stored as null
    QString meldName, bemerkung, erlName;
    int klasse = -1;           // class after the measure 0..6; -1 none chosen
    bool entfernt = false, gesperrt = false;
    QString zeitVon, zeitBis, zeitNetto;   // "hh:mm" mask texts
    // Columns whose fields show what they showed when the record was read: they go back exactly as read
    // and are not judged.
    QStringList wieBeimLesen;
};

// One line per failed check, in order; empty when the input passes.
struct ErlPlausi {
    QStringList zeilen;
    QString feld;              // the first failing field: Meld_Dat, Meld_Name, Bemerkung, Erl_Name, Erl_Dat, Fehlerklasse, Erl_ZeitVon, Erl_ZeitBis
    bool ok() const { return zeilen.isEmpty(); }
    QString meldung() const;   // the whole warning "Eingabe-HINWEIS: ..."
};
ErlPlausi BS_Plausi(const ErlKontext& k, const ErlEingabe& e);

// ---- working times ------------------------------------------------------------------------------

// Empty, "  :  " or "__:__".
bool zeitLeer(const QString& text);
// The time of a filled field; nullopt for a text that is no time.
std::optional<QTime> zeitWert(const QString& text);
// "Zeit-Fehler: ..." for a filled field that is no time, else "".
QString zeitFehler(const QString& text);
// Minutes between start and end, whichever comes first; nullopt unless both are times.
std::optional<int> nettoMinuten(const QString& von, const QString& bis);
// "%.2d:%.2d" of hours and minutes.
QString nettoText(int minuten);
// What leaving "bis" does to the net field: the new text, or the question to ask before replacing it
// (frage not empty: ask; Yes takes `vorschlag`).
struct NettoVorschlag {
    QString text;              // the net field afterwards (unchanged when nothing applies)
    QString vorschlag;         // the computed time
    QString frage;
};
NettoVorschlag nettoNachBis(const QString& von, const QString& bis, const QString& netto);
// The minutes stored in Erl_ZeitNetto.
int Erl_ZeitNetto(const ErlEingabe& e);
// What the fields show of a stored record.
struct ZeitAnzeige { QString von, bis, netto; };
ZeitAnzeige zeitAnzeige(const db::Row& satz);

// ---- save ---------------------------------------------------------------------------------------

extern const QString kGespeichert;          // "Hinweis: Die Erledigung wurde wunschgemäß gespeichert"
extern const QString kZustandWichtig;       // removal/lock must be set permanently in the object data

struct ErlErgebnis : core::WriteResult {
    int lfdnr041 = 0;          // the record written
    int klasse = 0;            // erl_fehlerklasse
    int befunde = 0;           // findings updated
    bool neuBerechnet = false; // object and playground were recomputed
    int objektKlasse = -1, platzKlasse = -1;
    bool zustandHinweis = false;   // show kZustandWichtig
};

// Speichern_Meldung: validates and writes, in one transaction, the completion record (new when
// lfdnr041 is 0, else that record), the class and number into the finding or every finding linked to
// the task, the task's result, and, when no task of the finding is left without a result afterwards,
// the classes of object and playground with the removal or lock of the object. Refused with the
// validation's warning; on any failure nothing is written. The task is the one the window was opened
// for, else (for a changed record) the record's own. A new record belongs to the active customer, a
// changed one keeps its own. A stored record older than a week is changed only while the caller's level as
// stored now reaches tasks::kStufeAlteErledigung.
ErlErgebnis Speichern_Meldung(core::TDataModule01& dm, const ErlKontext& k, const ErlEingabe& e, int lfdnr041,
                              const QDateTime& jetzt = QDateTime::currentDateTime());
// A stored completion as the window read it (SELECT *), with the rows its change writes into, read with it:
// the findings and the task the save finds for it.
struct ErlGelesen {
    db::Row erledigung;
    db::Rows befunde;
    std::optional<db::Row> aufgabe;
};
// nullopt when the completion is not there.
std::optional<ErlGelesen> erledigungGelesen(core::TDataModule01& dm, const ErlKontext& k, int lfdnr041);
// The change of a stored completion against the record as the window read it (`gelesen`): only what the user
// changed is written (core::postEdit); a field another workstation saved meanwhile stays, the same field
// changed there to another value, or the record deleted meanwhile, refuses the save. Findings and task take
// from the completion as stored now only what follows a field the user changed (class, date, remark), each
// refused when another workstation changed that field of theirs since the window read them; object and
// playground are re-rated only when the class, a tick or the date of a ticked record changed.
// Without it (the form above with lfdnr041 > 0) every field is written.
ErlErgebnis Speichern_Meldung(core::TDataModule01& dm, const ErlKontext& k, const ErlEingabe& e, const ErlGelesen& gelesen,
                              const QDateTime& jetzt = QDateTime::currentDateTime());

// The finding the window was opened for, as it stands now: the read copy Rueckschreiben judges by.
std::optional<db::Row> befundZumSchliessen(core::TDataModule01& dm, const ErlKontext& k);
// Closing without a save: the finding takes the highest result class (Ergebnis) of its done, not deleted
// tasks when that is above 0, with `lfdnr041` as its completion number (0: kept) and that completion's
// day as stored (none: the last done task's), all read under the finding's lock as a save takes it. A
// column that already holds its value is not written, nor one another workstation changed since the
// window read the finding as `gelesen`. Saved with key 0 when nothing was to write.
core::WriteResult Rueckschreiben(core::TDataModule01& dm, const ErlKontext& k, int lfdnr041, const std::optional<db::Row>& gelesen,
                                 const QDateTime& jetzt = QDateTime::currentDateTime());

// ---- change and delete --------------------------------------------------------------------------

struct ErlEntscheidung {
    bool erlaubt = false;
    QString warnung;           // shown first when not empty
};
// "Ändern" of a stored record: a record of another task than the one handed over is refused; an
// older record needs access level 6 after the warning.
ErlEntscheidung erledigungAendern(const ErlKontext& k, const db::Row& satz, int zugriff, const QDate& heute = QDate::currentDate());
// "Löschen": within a week of the report date; `frage` is the question to ask then.
struct ErlLoeschen : ErlEntscheidung {
    QString frage;
    QString text;              // the measure as the messages quote it
};
ErlLoeschen erledigungLoeschen(const db::Row& satz, const QDate& heute = QDate::currentDate());
// Marks the record deleted; nothing else changes. Refused unless the caller's level as stored now reaches
// kStufeErlLoeschen.
core::WriteResult loescheErledigung(core::TDataModule01& dm, int lfdnr041, const QDateTime& jetzt = QDateTime::currentDateTime());
QString geloeschtHinweis(const QString& text);

// ---- lists --------------------------------------------------------------------------------------

// The object's findings (only `befund` when above 0), newest first.
core::GridQuery befundListeErl(core::TDataModule01& dm, int objekt, int befund);
// Tasks of the object (objekt > 0) and/or of the finding: its own tasks and those linked to it.
core::GridQuery aufgabenListeErl(core::TDataModule01& dm, int objekt, int befund);
// The staff list of the reporter picker, by name.
core::GridQuery mitarbeiterListeErl(core::TDataModule01& dm);
// One completion record, deleted ones too; nullopt when it is not there.
std::optional<db::Row> erledigungSatz(core::TDataModule01& dm, int lfdnr041);

// ---- picture and documents ----------------------------------------------------------------------

// "E041_" + number + ".jpg".
QString erlBildName(int lfdnr041);
// Bildnummer of the record := name (null for an empty name).
core::WriteResult setzeErlBild(core::TDataModule01& dm, int lfdnr041, const QString& name);
// The document filter for the completion shown in the fields.
core::Dokumente091Args erlDokumente(const ErlKontext& k, int lfdnr041);

// ---- cost entry ---------------------------------------------------------------------------------

QStringList kostenArtenErl();
struct KostenEingabe {
    QString kostenArt, belegNr, kostenStelle, kreditor, vorgang, betrag;
    QDate belegDat;
};
// Preset after "Verwerfen": voucher today, Vorgang = object label + ": " + measure, creditor = executor.
KostenEingabe kostenVorgabe(const QString& objektLabel, const QString& bemerkung, const QString& erlName, const QDate& heute);
struct KostenPlausi {
    QStringList zeilen;
    QStringList felder;        // KostenArt, BelegDat, Vorgang, Betrag
    bool ok() const { return zeilen.isEmpty(); }
    QString meldung() const;
};
KostenPlausi Plausi_KostenSatz(const KostenEingabe& e, const QDate& heute = QDate::currentDate());
extern const QString kKostenGespeichert;
// Validates and inserts the cost record of the object (VAKO015); the amount is read as a German number.
core::WriteResult Schreib_KostenSatz(core::TDataModule01& dm, const ErlKontext& k, const KostenEingabe& e,
                                     const QDate& heute = QDate::currentDate());

} // namespace findings
