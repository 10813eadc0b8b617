#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "core/Grid.h"
#include "core/TableDataset.h"
#include "core/WriteResult.h"
#include "db/Connection.h"

namespace core { struct TDataModule01; }
namespace db { class Conditions; }

// The object catalogue (VAKO030): class rows as head rows (Gruppe = own LfdNr) and the sub-rows below a
// head row, and the finding templates (Befund 1) that hang below a row. The catalogue is shared by all
// tenants, so nothing here filters on Mandant.
namespace findings {

inline const QString kSPPObjekteStammWindow = QStringLiteral("TFrm_SPP_Objekte_Stamm");

extern const QString kKopieFrage;
extern const QString kHauptklasseBefundFrage;
extern const QString kKeineObjektbezeichnung;   // "Es ist keine Objektbezeichnung eingegeben!"
extern const QString kKlasseFrage;              // no class chosen: a new class?
extern const QString kKeineObjektklasse;        // "Es ist keine OBJEKTKLASSE eingegeben!"
extern const QString kSatzNichtGelesen;
extern const QString kKeineDokumente030;
extern const QString kBildErsetzenFrage;
extern const QString kBildEntfernenFrage;
extern const QString kBildNichtGeloescht;

// The question before a catalogue row goes, naming what goes with it.
QString loeschFrage030(const QString& treeTitle, int lfdNr, int unterSaetze, int vorlagen);

// What the page "Beschreibung" holds; the plural texts come along with a copy only.
struct KatalogEingabe {
    QString TreeTitle, ObjektKlasse, ObjektBezeichnung, Langtext1, ObjektBezeichnungM, LangtextM;
};

// Where a save happens: a new row or the row lfdNr, the level of the list, the current group and whether
// the new row was asked for as a new top-level class.
struct KatalogKontext {
    bool neu = false;
    int lfdNr = 0;
    int ebene = 0;
    int gruppe = 0;
    bool neueHauptklasse = false;
    core::GelesenerSatz gelesen;   // the row lfdNr as shown; a change writes only what differs from it
    QStringList wieBeimLesen;      // columns whose fields show what they showed at read: stored as read
};

struct KatalogErgebnis : core::WriteResult {
    int gruppe = 0;   // the saved row's Gruppe
};

// The rows a deletion takes along: sub-rows and templates at any depth below the row.
struct KatalogLoeschung {
    int lfdNr = 0;
    QList<int> darunter;
    int unterSaetze = 0, vorlagen = 0;
};

class SPPObjekteStamm {
public:
    explicit SPPObjekteStamm(core::TDataModule01& dm);

    // Class rows of a level: on level 0 head rows and rows saved on the top level, deeper the sub-rows of
    // `gruppe`; with `such`, those whose name or long text holds it in any case.
    core::GridQuery liste(int ebene, int gruppe, const QString& such) const;
    static QList<core::GridColumn> listenSpalten();
    // A class row by key; none for a template or a missing row. Throws db::DbError.
    std::optional<db::Row> satz(int lfdNr) const;
    // The finding templates below row `gruppe`, with the same search.
    core::GridQuery befunde(int gruppe, const QString& such) const;
    static QList<core::GridColumn> befundSpalten();
    // LfdNr and ObjektBezeichnung of the rows saved on the top level, for the class combo box.
    // Throws db::DbError.
    db::Rows klassenNamen() const;
    // Every class row with LfdNr, Gruppe, TreeTitle, TreeImageIndex, for the tree. Throws db::DbError.
    db::Rows baum() const;

    // The input check: the error lines. `neueKlasse` is asked when the class is empty; its Yes lets the
    // row become its own head row (kontext.neueHauptklasse is set then).
    QStringList pruefe(const KatalogEingabe& e, KatalogKontext& kontext, const std::function<bool()>& neueKlasse) const;
    // Checks, then writes the row: TreeImageIndex = level + 1, Befund 0; a new row gets the current group as
    // Gruppe, or its own LfdNr as a new top-level class. Refused with "Eingabe-FEHLER:" and all lines.
    KatalogErgebnis speichern(const KatalogEingabe& e, KatalogKontext kontext, const std::function<bool()>& neueKlasse);

    // What deleting row `lfdNr` takes with it. Throws db::DbError.
    KatalogLoeschung loeschung(int lfdNr) const;
    // The row and everything below it, in one transaction; key of the result: the rows deleted.
    core::WriteResult loeschen(int lfdNr);

    // The picture file of a row in the picture store: "OS030_" + LfdNr + ".jpg".
    static QString bildName(int lfdNr);
    // Writes BildNr of the row; empty clears it.
    core::WriteResult bildEintragen(int lfdNr, const QString& name);
    // Deletes the picture from the picture store, then its local copy (a missing copy is no error).
    // Refused with kBildFehlt when it is not in the store.
    core::WriteResult bildDateiLoeschen(const QString& name) const;

private:
    void suchBedingung(db::Conditions& w, const QString& such) const;
    core::TDataModule01& dm_;
};

} // namespace findings
