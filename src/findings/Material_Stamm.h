#pragma once
#include <QDateTime>
#include <QString>

#include "core/Grid.h"
#include "core/TableDataset.h"
#include "core/WriteResult.h"
#include "db/Connection.h"
#include "findings/Objekt_Befund_Stamm_Edit.h"

namespace core { struct TDataModule01; }

// The material classes: code-list entries of VAKO058 with SA 'M' and Abk 'MATERIAL' in two levels (a main
// class has Gruppe = its own LfdNr, a sub-class its main class's). Documents and record card entries point
// to a class through LfdNr_VAKO030. No column links objects to material classes, so no class is in use.
namespace findings {

inline const QString kMaterialStammWindow = QStringLiteral("TFrm_Material_Stamm");

extern const QString kNeueMaterialFrage;

class MaterialStamm {
public:
    explicit MaterialStamm(core::TDataModule01& dm);

    // Live main classes by name, each with AnzGruppe: the main class and its live sub-classes. The search
    // text is looked for anywhere in the name, in any case. Throws db::DbError.
    db::Rows hauptklassen(const QString& such) const;
    // The live sub-classes of a main class by name, with the same search. Throws db::DbError.
    db::Rows unterklassen(int haupt, const QString& such) const;

    // The usage list (Ident, platz, objekt, o_lfdnr, o_gruppe): empty, as nothing links objects to a material.
    core::GridQuery verwendungAbfrage() const;
    // The usage list with its header into the export folder; `pfad` names the file written.
    core::WriteResult exportVerwendung(const QString& klassenName, QString* pfad) const;
    // Documents filed for the class, with those of its main class when `gesamt`.
    db::Rows dokumente(int klasse, int gruppe, bool gesamt) const;

    // A new main class (haupt 0: Gruppe = its own number) or a sub-class of `haupt`.
    core::WriteResult neueKlasse(int haupt, const QString& name, const QString& kurz, const QString& lang, const QDateTime& jetzt);
    // Changes a class; with `gelesen` (the class's row as shown) only what differs from it, refused when
    // another workstation changed the same text meanwhile; the columns of `wieBeimLesen` (fields that show
    // what they showed at read) stay as read.
    core::WriteResult klasseAendern(int lfdNr, const QString& name, const QString& kurz, const QString& lang, const QDateTime& jetzt,
                                    core::GelesenerSatz gelesen = {}, const QStringList& wieBeimLesen = {});
    // The sub-class alone, or the main class with its sub-classes, and the question before.
    KlassenLoeschung loeschung(int klasse, bool haupt, const QString& name) const;
    // Removes the rows for good in one statement of one transaction; a main class takes the sub-classes it
    // has at that moment with it. Their record-card entries and documents stay, without the link.
    core::WriteResult loeschen(const KlassenLoeschung& l, bool haupt);

private:
    core::TDataModule01& dm_;
};

} // namespace findings
