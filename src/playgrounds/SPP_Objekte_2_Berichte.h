#pragma once
#include <QString>

#include "core/Grid.h"

namespace core { struct TDataModule01; }

// What the object form shows of other parts of the program for the record: the inspection reports
// produced for a playground, its record-card entries, its documents and the produced report and
// task-list files. No widgets here.
namespace playgrounds {

// ---- reports ---------------------------------------------------------------------------------------

extern const QString kBerichteFehler;
// The inspection reports ("PB_...") registered for a playground, newest first.
core::GridQuery berichteAbfrage(core::TDataModule01& dm, int platz);

// ---- record card -----------------------------------------------------------------------------------

extern const QString kKarteiFehler;
struct KarteiBezug {
    int kunde = 0;    // the record's customer (LfdNr_VAKO001)
    int lfdNr = 0;    // the record
    int platz = 0;    // its playground (a playground's own number)
    int klasse = 0;   // its object class (ObjektKlassenId)
};
// The record's entries that are not deleted, of its customer: a playground's own and those linked to it
// as playground, an object's own; and the entries of its object class within the same conditions.
// Newest first.
core::GridQuery karteiAbfrage(core::TDataModule01& dm, const KarteiBezug& b);

// ---- documents -------------------------------------------------------------------------------------

extern const QString kDokumenteFehler;
extern const QString kKeineDokumente;
struct DokumentAuswahl {
    int lfdNr = 0;
    int klasse = 0, hauptklasse = 0;
    bool mitKlasse = false, mitHauptklasse = false;   // "  + Dokumente der Objekt-Klasse" / "-Haupt-Klasse"
};
// The documents linked to the record, and to its class or main class when ticked; by title.
core::GridQuery dokumenteAbfrage(core::TDataModule01& dm, const DokumentAuswahl& a);

// ---- produced files --------------------------------------------------------------------------------

struct DateiWahl {
    QString titel, filter, ordner;
};
// The report folder of the customer (in tenant mode or with an active customer its "\M<nr>" folder).
QString berichtsOrdner(const core::TDataModule01& dm);
QString berichtsKunde(const core::TDataModule01& dm);   // that subfolder ("M<nr>"), empty when none
// "Prüf-Berichte": PB_<customer, 6 digits>_SP<group, 5 digits>_*.pdf
DateiWahl pruefBerichte(const core::TDataModule01& dm, int oGruppe);
// "Aufgaben-Listen": AL_<customer>_*.pdf
DateiWahl aufgabenListen(const core::TDataModule01& dm);

// ---- the record card form --------------------------------------------------------------------------

// Sets the hand-over texts the record card shows of the record and answers the customer it opens with.
int karteiUebergabe(core::TDataModule01& dm, const QString& titel, const QString& platzName, const QString& standort);

} // namespace playgrounds
