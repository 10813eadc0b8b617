#pragma once
#include <QDate>
#include <QString>

#include "core/TableDataset.h"

namespace core { struct TDataModule01; }

// What the pages of the object form know of the record it shows. The form fills it each time a row is
// shown (or emptied) and hands it to the page that is active; a page reads its own rows by it.
namespace playgrounds {

struct ObjektBezug {
    int lfdNr = 0;          // the row shown (akt_objekt; a playground's own number when a playground is shown)
    int platz = 0;          // its playground (akt_spp, the row's Gruppe)
    int objektArt = 0;      // 0 storage place, 1 playground, 2 play object, 3 furniture
    int oLfdNr = 0, oGruppe = 0;
    int klassenId = 0;      // ObjektKlassenId
    int fehlerklasse = 0;
    QString platzName;      // the playground's name (LblPlatz)
    QString objektName;     // the object's name (lblGeraet); empty for a playground
    QString objektId;       // ObjektIdNr
    QDate entfernt, gesperrt, geloescht;
    bool dauerhaftEntfernt = false;
    bool externeDb = false; // the customer keeps its objects in a database of its own: nothing is written
    QChar vArt = QLatin1Char('M');   // the form's caller code, handed on to the task editor

    bool leer() const { return lfdNr <= 0; }
    bool istPlatz() const { return objektArt < 2; }
    // removed, deleted or permanently removed (b_entf)
    bool entferntOderGeloescht() const { return entfernt.isValid() || geloescht.isValid() || dauerhaftEntfernt; }
};

// Row `lfdNr` of `tabelle` (SELECT *) as a page opens it for a change, kept for its save, named `name` in a
// refusal; empty when the row is gone (the save then writes as before). Throws db::DbError.
core::GelesenerSatz gelesenerEintrag(core::TDataModule01& dm, const QString& tabelle, int lfdNr, const QString& name);

} // namespace playgrounds
