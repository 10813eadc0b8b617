#pragma once
#include <QString>

#include "db/Connection.h"
#include "findings/Befund_Auswahl.h"

namespace core { struct TDataModule01; }

// Picker of a finding template of VAKO030 in a tree of classes, in singular or plural wording.
namespace findings {

inline const QString kSeaPrfObjWindow = QStringLiteral("TFrmSea_PrfObj");

class SeaPrfObj {
public:
    explicit SeaPrfObj(core::TDataModule01& dm);
    // The tenant's templates by class and name; with the class filter on and a pre-selection text, those
    // of the classes whose name holds it (any case) and those without a class. Throws db::DbError.
    db::Rows vorlagen(const QString& preSelect, bool klassenFilter) const;
    // "Übernehmen": plural with a plural text, else the singular.
    static BefundTexte uebernehmen(const db::Row& vorlage, bool plural);
    // Double click: in plural each text falls back to its singular on its own.
    static BefundTexte doppelklick(const db::Row& vorlage, bool plural);

private:
    core::TDataModule01& dm_;
};

} // namespace findings
