#pragma once
#include "core/Grid.h"
#include "db/Dialect.h"

#include <QChar>
#include <QDate>
#include <QList>
#include <QString>

namespace core { struct TDataModule01; }

// The selections of the report request: which playgrounds, objects and findings each list kind shows in
// its two trees and hands to the report forms. Widget-free; every value is bound, every list keeps to the
// current tenant and, in client mode, to the active customer, and periods are whole days.
namespace reports {

// Where the lists read and whose rows they may show.
struct AnfKontext {
    int mandant = 0;
    int kunde = 0;            // client mode: only this customer's rows (-1: none chosen, so no rows)
    bool eigeneDb = false;    // the customer keeps its objects in a database of its own
    QString t010, t020, t033, t051, t061;
    db::Engine engine = db::Engine::SQLite;
};
// Throws db::DbError when the customer's own database is missing.
AnfKontext anfKontext(core::TDataModule01& dm);

// What the user chose in the dialog.
struct AnfAuswahl {
    QChar art = QLatin1Char('M');   // 'P' 'E' 'O' 'M' 'B' 'S' 'X' 'I'
    QString auftrag;                // the order shown in the order panel, empty = none
    QString auftragOrg;             // the order's number in the connected database (customer with own database)
    int platz = 0;                  // the playground the dialog was opened for, 0 = none
    QDate von, bis;                 // whole days, both included
    int klasse = 5;                 // "Fehlerklassen" 0 "ALLE" .. 5 "Mängel (3-6)"
    int status = 2;                 // "Bericht-Status" 0 " ungedruckt", 1 " bereits gedruckt", 2 " ALLE"
    int sort = 0;                   // "Sortierung " 0 .. 4
    bool klassenPanel = false;      // the class range applies
    bool statusPanel = false;       // the report status applies
    bool mitPlatz = false;          // lists of a playground's objects include the playground's own row
    bool sonderListe = false;       // "Sonder-Atr-Liste" checked
    bool sonderAuftrag = false;     // the order's kind is a special kind
    int stufeVon = 2, stufeBis = 8; // class range as numbers ("prf_stat_von", "prf_stat_bis")
};

// The class range of "Fehlerklassen" item `index`: {von, bis}.
std::pair<int, int> klassenBereich(int index);

// ---- left tree: one row per playground (key "LfdNr", playground "lfdnr_vako010", name "platzname") ----
core::GridQuery platzListe(const AnfKontext& k, const AnfAuswahl& a);                   // kinds without an order
core::GridQuery plaetzeMitBefunden(const AnfKontext& k, const AnfAuswahl& a);           // 'B', 'M' without an order
core::GridQuery auftragsPlaetze(const AnfKontext& k, const AnfAuswahl& a);              // order content playgrounds
core::GridQuery datierteAuftragsPlaetze(const AnfKontext& k, const AnfAuswahl& a);      // the same, by period without an order
core::GridQuery plaetzeDesAuftrags(const AnfKontext& k, const AnfAuswahl& a);           // "Plätze im Auftrag" sorted
// Playgrounds with findings of the order (on themselves or their objects) in the class range.
core::GridQuery plaetzeMitBefundenDesAuftrags(const AnfKontext& k, const AnfAuswahl& a);
core::GridQuery auftragsInhalt(const AnfKontext& k, const AnfAuswahl& a);               // 'I'

// ---- right tree: the rows of one playground ----
core::GridQuery platzObjekte(const AnfKontext& k, int platz);                           // the playground and its objects
// `platz` 0: the findings of every playground.
core::GridQuery befundeDesPlatzes(const AnfKontext& k, const AnfAuswahl& a, int platz);
// The findings of the order on the playground and its objects (`platz` 0: every playground); for the
// defect list ('M') in the class range. The inspection report's rows.
core::GridQuery befundeImAuftrag(const AnfKontext& k, const AnfAuswahl& a, int platz);
core::GridQuery objekteImAuftrag(const AnfKontext& k, const AnfAuswahl& a, int platz);
core::GridQuery objekteDesPlatzes(const AnfKontext& k, const AnfAuswahl& a, int platz);
// Care list: objects of the classes; an empty list of classes selects nothing.
core::GridQuery objekteDerKlassen(const AnfKontext& k, const QList<int>& klassen);
// Special-order list; `platz` 0: every playground of the order.
core::GridQuery objekteDesSonderauftrags(const AnfKontext& k, const QString& auftrag, bool nurObjekte, int platz);

// The rows of a query in its order (the trees of one playground, the reports). Throws db::DbError.
db::Rows zeilen(db::Connection& c, const core::GridQuery& q);

// Messages of the lists.
extern const QString kKeineDatensaetze;      // a left-tree list found nothing
extern const QString kKeinObjekt;            // the playground's objects: none
extern const QString kObjektFehler;
extern const QString kKeineKlasse;           // care list without a class
extern const QString kKlassenFehler;
extern const QString kAuftragInhaltFehler;   // order content list
extern const QString kSonderFehler;
extern const QString kKeineObjekteHinweis;   // hint panel: findings in the order, none

} // namespace reports
