#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

#include "core/EditState.h"
#include "core/Grid.h"
#include "core/WriteResult.h"
#include "playgrounds/ObjektBezug.h"

namespace core { struct TDataModule01; }

// The additional entries of the record the object form shows (VAKO009): dated notes naming a company or
// person in a role, with a remark. The list, the checks, saving and deleting (the row is kept, marked).
// No widgets here.
namespace playgrounds {

extern const QString kZusatzTabelle;   // "VAKO009"

// ---- messages ------------------------------------------------------------------------------------

extern const QString kZusatzLesefehler;          // the list could not be read
extern const QString kKeinZusatzZumLoeschen;     // "Löschen" without an entry shown
extern const QString kZusatzLoeschFehler;        // the deletion failed
extern const QString kZusatzVerwerfenFrage;      // a click in the list while an entry is being changed
extern const QString kKeineAdresseGewaehlt;      // the contact search chose nothing

// The roles offered ("Ausführung" ... "Überholung"); any other text is allowed.
extern const QStringList kZusatzRollen;

// The question before an entry is deleted.
QString zusatzLoeschFrage(const QString& sa, const QString& treeTitle);

// ---- list ----------------------------------------------------------------------------------------

// The present entries of record `lfdNr010` of the tenant, newest first, with the trade (name4), town and
// telephone of each entry's address. Key lfdnr.
core::GridQuery zusatzEintraegeAbfrage(core::TDataModule01& dm, int lfdNr010);

// ---- writes --------------------------------------------------------------------------------------

// What the entry fields hold.
struct ZusatzEintrag {
    QString sa;          // role
    QString treeTitle;   // name
    QString bemerkung;
    QDate datum;         // invalid: none
    int adresse = 0;     // the picked contact (LfdNr_VAKO001), 0 for none
    core::GelesenerSatz gelesen;   // Aendern: the entry as the page opened it; a save writes what differs
};

// The warning of the checks, naming the last missing item; empty when the entry is complete.
QString Plausi_VAKO009(const ZusatzEintrag& e);

// Neu inserts an entry for the record; Aendern writes entry `lfdNr`. The entry keeps its picked address;
// KdNr of a new entry is the active customer; a changed entry keeps its own. Refused: an incomplete entry (Plausi_VAKO009), no record, a customer's own
// database.
core::WriteResult speichereZusatzEintrag(core::TDataModule01& dm, const ObjektBezug& bezug, core::Modus modus, int lfdNr,
                                        const ZusatzEintrag& e);

// Marks entry `lfdNr` deleted. Refused without an entry (kKeinZusatzZumLoeschen); a failure, also an entry
// that is gone, gives kZusatzLoeschFehler.
core::WriteResult Delete_VAKO009(core::TDataModule01& dm, const ObjektBezug& bezug, int lfdNr);

} // namespace playgrounds
