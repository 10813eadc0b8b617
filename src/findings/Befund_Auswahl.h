#pragma once
#include <QString>
#include <QVariantMap>

#include "db/Connection.h"

namespace core { struct TDataModule01; }

// Picker of an object class of the template catalogue VAKO030 and, in finding mode, of one of the class's
// finding templates in singular or plural wording.
namespace findings {

inline const QString kBefundAuswahlWindow = QStringLiteral("TFrmBefund_Auswahl");

struct BefundAuswahlErgebnis {
    QString ueb_BefundKText, ueb_BefundLText;   // finding mode
    QString ueb_ObjektKlasse, ueb_ObjektBez;    // class mode
    int ueb_ObjLfdnr = 0;
    QVariantMap felder() const;
};

// Short and long text of a template: the plural wording when asked for and the template has one.
struct BefundTexte {
    QString kurz, lang;
    bool plural = false;   // the plural wording was taken
};
BefundTexte befundTexte(const db::Row& vorlage, bool plural);

class BefundAuswahl {
public:
    BefundAuswahl(core::TDataModule01& dm, bool u_befund);

    bool befundModus() const { return befund_; }
    // Class heads (LfdNr = Gruppe, Befund 0) by name; unless "all" is on, only those whose name holds the
    // pre-selection text, in any case. Throws db::DbError.
    db::Rows klassen(const QString& preSelect, bool alle) const;
    // The entries of a class: its templates (finding mode) or the tenant's class rows (class mode);
    // none for an empty class name. Throws db::DbError.
    db::Rows eintraege(const QString& klasse) const;

    // Take-over; `klasse` is the current class row, `eintrag` the current entry (null when none);
    // `klasseZuletzt`: a class tile was clicked last. Plural falls back to the singular without plural text.
    BefundAuswahlErgebnis uebernehmen(const db::Row* klasse, const db::Row* eintrag, bool plural, bool klasseZuletzt) const;

private:
    core::TDataModule01& dm_;
    bool befund_;
};

} // namespace findings
